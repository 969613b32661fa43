#pragma once
// Real-time scheduling for the threads that feed the sound output.
//
// The output runs on threads OpenAL Soft and the sound server's client
// library start (on Linux: the mixer and libpulse's connection thread, which
// wakes the mixer when the server asks for more). At normal priority a busy
// machine keeps them waiting longer than the output buffer lasts, and the
// server plays silence. Raised to the lowest real-time priority they run as
// soon as they wake; they sleep between updates, so they never take a core
// for themselves, and the sound server's own threads stay above them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ronka::audio {

using ThreadId = int64_t;

// The threads of this process now.
std::vector<ThreadId> processThreads();

// The threads in `after` that are not in `before`.
std::vector<ThreadId> newThreads(std::vector<ThreadId> before, std::vector<ThreadId> after);

// Moves a thread of this process to the lowest real-time priority, where
// the process may do so itself (privileged, or allowed by its limits).
// False with the reason otherwise.
bool raiseToRealtime(ThreadId thread, std::string* error);

// Asks another party (the desktop's RealtimeKit) to do the same for a
// thread; the program passes one where there is such a service.
using RealtimeBroker = std::function<bool(ThreadId thread, std::string* error)>;

}  // namespace ronka::audio
