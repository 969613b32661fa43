#pragma once
// Every recording the program needs, made from code: the built-in sets and
// system sounds under Sounds/, the interface sounds under resources/wave/,
// and an example user set with the car folders under "User Files".

#include <filesystem>
#include <string>
#include <vector>

namespace ronka::synth {

struct MediaReport {
    int written = 0;                    // files written
    int kept = 0;                       // files already there and left alone
    std::vector<std::string> failed;    // relative paths that could not be written
};

// Sounds/ and resources/wave/ under root. These belong to the program and are
// rewritten every time.
MediaReport writeProgramMedia(const std::filesystem::path& root);

// "User Files" under root: one folder per car code and the example set of
// the XR GT TURBO. A user may have edited these, so only missing files are
// written; nothing there is ever replaced.
MediaReport writeUserFiles(const std::filesystem::path& root);

}  // namespace ronka::synth
