/*
 * Loads a WAV file into a new sound buffer after checking that it exists, is a regular file and is
 * no larger than kMaxWavFileBytes, then hands its bytes to dsCreateDSB. Each failure after the
 * existence check warns with the file name and returns 0.
 */
#include "audio/load_sound_buffer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace ronka::audio {

SoundBuffer LoadSoundBuffer(SoundLibrary& lib, Messages& messages, const std::string& path, int flag) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // A status error is treated like a missing file: no message.
    if (ec || !fs::exists(st)) return 0;

    const std::string name = fs::path(path).filename().string();
    if (!fs::is_regular_file(st)) {
        messages.warning(name + ": not a file");
        return 0;
    }
    const auto size = fs::file_size(path, ec);
    if (ec) {
        messages.warning(name + ": " + ec.message());
        return 0;
    }
    if (size > kMaxWavFileBytes) {
        messages.warning(name + ": file too large");
        return 0;
    }

    std::ifstream in(path, std::ios::binary);
    if (!in) {
        messages.warning(name + ": cannot open the file");
        return 0;
    }
    std::vector<uint8_t> image(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // gcount trims the image when the file shrank between sizing and reading; a short read passes,
    // only bad() fails.
    image.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        messages.warning(name + ": read error");
        return 0;
    }

    std::string error;
    const SoundBuffer handle = lib.dsCreateDSB(image, flag, &error);
    if (handle == 0) messages.warning(name + ": " + (error.empty() ? "not a readable WAV file" : error));
    return handle;
}

}  // namespace ronka::audio
