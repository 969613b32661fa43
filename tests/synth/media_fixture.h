#pragma once
// The media the build synthesises for these tests, in a folder laid out
// like the program's directory, and the list of what the program loads from
// it.

#include <filesystem>
#include <string>
#include <vector>

namespace ronka::test {

// The folder the media tool wrote into.
const std::filesystem::path& mediaRoot();

// A recording the program loads, relative to its directory, and whether it
// is played looping.
struct MediaFile {
    std::string path;
    bool loops;
};

// Every recording the program loads: the built-in sets, the sounds loaded at
// start-up, the interface sounds and the 33 slots of the example set.
std::vector<MediaFile> programMediaFiles();

// The example set's car.
inline constexpr const char* kExampleCar = "XRT";

}  // namespace ronka::test
