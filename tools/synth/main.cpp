// ronkavox-synth OUTDIR: writes every recording the program needs into the
// program's directory OUTDIR (Sounds/, resources/wave/, and whatever is
// missing under "User Files").

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "media.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ronkavox-synth OUTDIR\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const auto start = std::chrono::steady_clock::now();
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
    return failed ? 1 : 0;
}
