#include "audio/backend_messages.h"

#include <dlfcn.h>

#include <cstdlib>

namespace ronka::audio {

namespace {

// ALSA's error handler, as alsa/error.h declares it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietBackendMessages() {
    static bool done = false;
    if (done) return;
    done = true;
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    // OpenAL Soft loads libasound itself when it tries ALSA; loaded here
    // first, it is the same library, with our handler in place. Without
    // libasound there is nothing to quieten.
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetAlsaErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(dropAlsaMessage);
}

}  // namespace ronka::audio
