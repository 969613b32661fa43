// ronkavox-synth OUTDIR: writes every recording the program needs into the
// program's directory OUTDIR (Sounds/, resources/wave/, and whatever is
// missing under "User Files").

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/command_line.h"
#include "media.h"

namespace {

constexpr const char* kProgram = "ronkavox-synth";
constexpr const char* kUsage =
    "Usage: ronkavox-synth OUTDIR\n"
    "Writes every recording the program needs into its folder OUTDIR: Sounds/,\n"
    "resources/wave/ and the example set under \"User Files\" (files already\n"
    "there under \"User Files\" are kept). The build runs it.\n"
    "  --help      show this text\n"
    "  --version   show the version\n";

}  // namespace

int main(int argc, char** argv) {
    namespace cli = ronka::cli;
    // Any request other than Run is answered and ends the program before the folder is checked.
    if (const auto request = cli::commonRequest(argc, argv); request != cli::Request::Run)
        return cli::answer(request, kProgram, kUsage);
    // A single argument starting with a dash is an option not handled above, so it is reported
    // rather than taken as a folder name.
    if (argc == 2 && argv[1][0] == '-')
        return cli::usageError(kProgram, cli::unknownOption(argv[1]), kUsage);
    if (argc != 2) return cli::usageError(kProgram, "give one folder", kUsage);
    const std::filesystem::path root = argv[1];
    // The elapsed time covers both writes and is measured on a steady clock.
    const auto start = std::chrono::steady_clock::now();
    // Program media is written before user files; each call returns its own report, and the two
    // are combined only in the summary and the failure count below.
    const ronka::synth::MediaReport program = ronka::synth::writeProgramMedia(root);
    const ronka::synth::MediaReport user = ronka::synth::writeUserFiles(root);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("ronkavox-synth: %d program files, %d user files written, %d user files kept, %.1f s\n",
                program.written, user.written, user.kept, seconds);
    int failed = 0;
    for (const auto* r : {&program, &user})
        for (const std::string& f : r->failed) {
            std::fprintf(stderr, "ronkavox-synth: could not write %s\n", f.c_str());
            ++failed;
        }
    // The exit status is 1 if any file in either report failed, and 0 otherwise.
    return failed ? 1 : 0;
}
