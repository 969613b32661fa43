#pragma once
// The sound backends' own messages. Opening the output tries each backend
// in turn; on a machine without a sound card ALSA and OpenAL Soft then print
// a dozen lines of their internals at every start, where the program says
// once, in its own words, that it plays on without sound.

namespace ronka::audio {

// Keeps the backends' error messages off standard error from now on: OpenAL
// Soft's log (unless the user asked for it with ALSOFT_LOGLEVEL) and ALSA's
// library messages. Call before the first device is opened; once is enough.
void quietBackendMessages();

}  // namespace ronka::audio
