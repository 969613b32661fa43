// Every seed of the fuzz corpora and every input that once made a fuzz
// target fail, fed through the same entries as the fuzzer feeds them. A
// crash ends the test program; a failed check names its input.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz_entries.h"

namespace ronka::fuzz {
namespace {

namespace fs = std::filesystem;

struct CheckFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<fs::path> filesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<uint8_t> bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzInputs : public ::testing::TestWithParam<Target> {
protected:
    void SetUp() override {
        setCheckFailureHandler([](const std::string& message) { throw CheckFailure(message); });
    }
    void TearDown() override { setCheckFailureHandler(nullptr); }

    // Feeds every file of the folder; returns how many there were.
    std::size_t feed(const fs::path& dir) {
        const auto files = filesIn(dir);
        for (const fs::path& f : files) {
            try {
                GetParam().run(bytesOf(f));
            } catch (const CheckFailure& e) {
                ADD_FAILURE() << f << ": " << e.what();
            }
        }
        return files.size();
    }
};

// The seeds, and the inputs that once failed (kept under regressions/).
TEST_P(FuzzInputs, EveryKeptInputPassesEveryCheck) {
    const fs::path root = RONKA_FUZZ_DIR;
    EXPECT_GE(feed(root / "corpus" / GetParam().name), 3u) << "too few seeds for " << GetParam().name;
    feed(root / "regressions" / GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(kTargets),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace ronka::fuzz
