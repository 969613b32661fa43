// ronkavox-make-drives: writes the demo drives (fzr_demo.csv, bf1_demo.csv,
// xrt_turbo.csv) into a folder, "drives" by default.

#include <filesystem>
#include <iostream>
#include <string_view>

#include "core/command_line.h"
#include "drive/demo_drives.h"
#include "telemetry/drive_file.h"

using namespace ronka;

namespace {

constexpr const char* kProgram = "ronkavox-make-drives";
constexpr const char* kUsage =
    "Usage: ronkavox-make-drives [OUTDIR]\n"
    "Writes the demo drives fzr_demo.csv, bf1_demo.csv and xrt_turbo.csv into OUTDIR\n"
    "(default: drives). The same files come out on every run.\n"
    "  --help      show this text\n"
    "  --version   show the version\n";

}  // namespace

int main(int argc, char** argv) {
    if (const auto request = cli::commonRequest(argc, argv); request != cli::Request::Run)
        return cli::answer(request, kProgram, kUsage);
    std::filesystem::path dir = "drives";
    // One argument starting with '-' that commonRequest did not treat as help or version is
    // refused as an unknown option rather than taken as a folder.
    if (argc == 2 && std::string_view(argv[1]).starts_with("-"))
        return cli::usageError(kProgram, cli::unknownOption(argv[1]), kUsage);
    if (argc > 2) return cli::usageError(kProgram, "one folder only", kUsage);
    if (argc == 2) dir = argv[1];

    std::error_code ec;
    // Returns no error when the folder already exists. The error_code form reports a failure here
    // instead of throwing.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::cerr << "ronkavox-make-drives: cannot create " << dir.string() << ": " << ec.message() << '\n';
        return 1;
    }
    // Every drive is built in memory before the first one is written.
    for (const auto& d : drive::makeDemoDrives()) {
        const auto path = dir / d.fileName;
        std::string error;
        // The first failed file ends the run with status 1. Files written before it stay on disk.
        if (!telemetry::writeDriveFile(path, d.rows, d.columns, d.comments, &error)) {
            std::cerr << "ronkavox-make-drives: " << error << '\n';
            return 1;
        }
        // The length printed is the last row's t_ms in seconds.
        std::cerr << path.string() << ": " << d.rows.size() << " rows, "
                  << static_cast<double>(d.rows.back().tMs) / 1000.0 << " s, "
                  << std::filesystem::file_size(path, ec) << " bytes\n";
    }
    return 0;
}
