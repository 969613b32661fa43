// ronkavox-render: plays a drive file through the sound engine offline and
// writes what it sounds like to a WAV file.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/openal_sound_library.h"
#include "core/command_line.h"
#include "core/program_folders.h"
#include "render_session.h"
#include "telemetry/drive_file.h"

namespace {

constexpr const char* kProgram = "ronkavox-render";
constexpr const char* kUsage =
    "Usage: ronkavox-render [--root DIR] [--mode user|builtin] [--seed N] [--knob K] [--tail MS] [--play]\n"
    "                       DRIVE.csv OUT.wav\n"
    "\n"
    "Runs the sound engine on a drive file in virtual time and writes the sound\n"
    "as a 16-bit stereo 44.1 kHz WAV file.\n"
    "\n"
    "  --root DIR    folder holding \"Sounds\", \"User Files\" and optionally \"ronka.dat\"\n"
    "                (default: the folder of this program; installed, the recordings\n"
    "                in share/ronkavox and your sets and ronka.dat in\n"
    "                $XDG_DATA_HOME/ronkavox, as the program keeps them)\n"
    "  --mode M      user (the user sets) or builtin (the built-in sets);\n"
    "                default: the mode in ronka.dat, else builtin\n"
    "  --seed N      seed of the random chances of shifts and backfires (default 1)\n"
    "  --knob K      volume knob 0..24 for every car (default: ronka.dat, else 10)\n"
    "  --tail MS     milliseconds rendered after the last datagram (default 1000)\n"
    "  --play        also play the result through the default sound device\n"
    "  --help        show this text\n"
    "  --version     show the version\n";

// Reports a bad command line with this tool's name and usage text.
int usageError(const std::string& message) { return ronka::cli::usageError(kProgram, message, kUsage); }

// Gives a whole decimal number in [lo, hi], or false with out untouched. errno catches overflow,
// and end shows whether anything was read and whether junk follows. So "", "12x" and
// "99999999999999999999" all fail, while strtoll itself accepts a leading sign or leading spaces.
bool parseInt(const char* text, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Plays the rendered file through the default device and waits for its end.
void play(const std::string& wavPath) {
    auto lib = ronka::audio::OpenALSoundLibrary::createOutput();
    // Only a real device plays; a library of any other output kind leaves the file as the only
    // result.
    if (!lib || lib->outputKind() != ronka::audio::OutputKind::Device) {
        std::fprintf(stderr, "ronkavox-render: no sound device here; the WAV file holds the sound\n");
        return;
    }
    std::ifstream in(wavPath, std::ios::binary);
    // The whole WAV file, header included, is handed to the library as one byte image.
    const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto h = lib->dsCreateDSB(image, 1, &error);
    if (h == 0) {
        std::fprintf(stderr, "ronkavox-render: cannot play %s: %s\n", wavPath.c_str(), error.c_str());
        return;
    }
    lib->dsPlay(h);
    // One pause comes before the first check, then polling every 50 ms until the buffer stops;
    // only then are the buffer and the library released.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    while (lib->dsIsPlaying(h)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    lib->dsFree(h);
    lib->dsQuit();
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto request = ronka::cli::commonRequest(argc, argv); request != ronka::cli::Request::Run)
        return ronka::cli::answer(request, kProgram, kUsage);
    ronka::render::RenderOptions options;
    std::optional<std::string> root;
    bool doPlay = false;
    std::vector<std::string> files;

    // Options may come in any order, and a later repeat overrides an earlier one. Anything not
    // starting with '-', and a lone "-", is collected as a file.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Consumes the next argument as the option's value, or gives null when the option is last;
        // name is unused.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)name;
            return argv[++i];
        };
        long long n = 0;
        if (a == "--root") {
            const char* v = value("--root");
            if (!v) return usageError("--root needs a folder");
            root = v;
        } else if (a == "--mode") {
            const char* v = value("--mode");
            if (!v) return usageError("--mode needs user or builtin");
            if (std::strcmp(v, "user") == 0) options.userMode = 1;
            else if (std::strcmp(v, "builtin") == 0) options.userMode = 0;
            else return usageError(std::string("--mode must be user or builtin, not \"") + v + "\"");
        } else if (a == "--seed") {
            const char* v = value("--seed");
            // The seed is read as a non-negative signed value and then stored unsigned.
            if (!v || !parseInt(v, 0, INT64_MAX, n)) return usageError("--seed needs a whole number >= 0");
            options.seed = static_cast<uint64_t>(n);
        } else if (a == "--knob") {
            const char* v = value("--knob");
            if (!v || !parseInt(v, 0, 24, n)) return usageError("--knob needs a whole number from 0 to 24");
            options.knob = static_cast<int>(n);
        } else if (a == "--tail") {
            const char* v = value("--tail");
            if (!v || !parseInt(v, 0, 600000, n)) return usageError("--tail needs milliseconds from 0 to 600000");
            options.tailMs = static_cast<int>(n);
        } else if (a == "--play") {
            doPlay = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return usageError(ronka::cli::unknownOption(a));
        } else {
            files.push_back(a);
        }
    }
    // Exactly two files are needed: the drive first, the WAV second.
    if (files.size() != 2) return usageError("give one drive file and one output file");
    // The folders come from --root when given, else from where the program sits. When the data and
    // user folders are apart, the user one is passed on so that settings and user sets are read
    // there.
    const ronka::ProgramFolders folders = ronka::locateProgramFolders(root, argv[0]);
    options.root = folders.data;
    if (folders.apart()) options.userRoot = folders.user;
    std::error_code ec;
    if (!std::filesystem::is_directory(options.root, ec))
        return usageError("root folder " + options.root + " does not exist");

    // A drive file that cannot be parsed exits with 2, like a command-line error; render and write
    // failures exit with 1.
    const auto parsed = ronka::telemetry::parseDriveFile(files[0]);
    if (!parsed.ok()) {
        std::fprintf(stderr, "ronkavox-render: %s\n",
                     ronka::telemetry::describeDriveError(files[0], *parsed.error).c_str());
        return 2;
    }

    std::vector<float> mix;
    std::string error;
    const auto stats = ronka::render::renderDrive(
        options, parsed.drive, [&](const float* f, int n) { mix.insert(mix.end(), f, f + 2 * n); }, &error);
    if (!stats) {
        std::fprintf(stderr, "ronkavox-render: %s\n", error.c_str());
        return 1;
    }
    // Warnings about unreadable sound files are printed but do not stop the run.
    for (const auto& w : stats->warnings) std::fprintf(stderr, "ronkavox-render: warning: %s\n", w.c_str());
    if (!ronka::render::writeWav16(files[1], mix, options.sampleRate, &error)) {
        std::fprintf(stderr, "ronkavox-render: %s\n", error.c_str());
        return 1;
    }
    // Seconds are frames over the rate: 88200 frames at 44100 Hz print as 2.0 s.
    std::fprintf(stderr, "ronkavox-render: %zu datagrams, %.1f s of sound written to %s\n", stats->datagrams,
                 static_cast<double>(stats->frames) / options.sampleRate, files[1].c_str());
    // Playback comes after the file is written, and its problems only print a note; the exit code
    // stays 0.
    if (doPlay) play(files[1]);
    return 0;
}
