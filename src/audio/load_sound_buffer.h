#pragma once
// Loading a WAV file from disk into a new sound buffer.

#include <string>

#include "audio/sound_library.h"
#include "core/messages.h"

namespace ronka::audio {

// Largest WAV file the program loads (a minute of 7.1 float audio is far
// below this). Larger files are reported as unreadable.
inline constexpr std::size_t kMaxWavFileBytes = 256u * 1024u * 1024u;

// Missing file: returns 0 without a message. A file that exists but cannot
// be read or decoded: shows the problem as a warning and returns 0.
SoundBuffer LoadSoundBuffer(SoundLibrary& lib, Messages& messages, const std::string& path, int flag);

}  // namespace ronka::audio
