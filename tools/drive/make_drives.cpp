// ronkavox-make-drives: writes the demo drives (fzr_demo.csv, bf1_demo.csv,
// xrt_turbo.csv) into a folder, "drives" by default.

#include <filesystem>
#include <iostream>
#include <string_view>

#include "drive/demo_drives.h"
#include "telemetry/drive_file.h"

using namespace ronka;

namespace {

constexpr const char* kUsage =
    "Usage: ronkavox-make-drives [OUTDIR]\n"
    "Writes the demo drives fzr_demo.csv, bf1_demo.csv and xrt_turbo.csv into OUTDIR\n"
    "(default: drives). The same files come out on every run.\n";

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = "drives";
    if (argc > 2) {
        std::cerr << "ronkavox-make-drives: one folder only\n" << kUsage;
        return 2;
    }
    if (argc == 2) {
        const std::string_view a = argv[1];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (a.starts_with("-")) {
            std::cerr << "ronkavox-make-drives: unknown option '" << a << "'\n" << kUsage;
            return 2;
        }
        dir = a;
    }

    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::cerr << "ronkavox-make-drives: cannot create " << dir.string() << ": " << ec.message() << '\n';
        return 1;
    }
    for (const auto& d : drive::makeDemoDrives()) {
        const auto path = dir / d.fileName;
        std::string error;
        if (!telemetry::writeDriveFile(path, d.rows, d.columns, d.comments, &error)) {
            std::cerr << "ronkavox-make-drives: " << error << '\n';
            return 1;
        }
        std::cerr << path.string() << ": " << d.rows.size() << " rows, "
                  << static_cast<double>(d.rows.back().tMs) / 1000.0 << " s, "
                  << std::filesystem::file_size(path, ec) << " bytes\n";
    }
    return 0;
}
