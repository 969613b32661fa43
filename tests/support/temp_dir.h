/*
 * Creates a uniquely named folder under the system temporary directory and deletes it, with
 * everything inside, when the object is destroyed. Tests write and read files in it by relative
 * path.
 */
#pragma once
// A fresh folder under the system's temporary directory, removed with the
// object.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace ronka::test {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        // Two random_device draws in the name make a clash with another test's folder unlikely.
        // create_directories throws if the folder cannot be made.
        path_ = std::filesystem::temp_directory_path() /
                ("ronka-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(std::string_view rel) const { return path_ / rel; }

    void write(std::string_view rel, std::string_view contents) const {
        const auto p = path_ / rel;
        // Missing parent folders are created, so rel may name subfolders.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << contents;
    }
    std::string read(std::string_view rel) const {
        std::ifstream in(path_ / rel, std::ios::binary);
        // A file that cannot be opened reads back as an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path path_;
};

}  // namespace ronka::test
