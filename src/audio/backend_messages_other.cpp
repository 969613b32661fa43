#include "audio/backend_messages.h"

namespace ronka::audio {

// Elsewhere the backends open quietly.
void quietBackendMessages() {}

}  // namespace ronka::audio
