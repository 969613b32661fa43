#pragma once
// The desktop's RealtimeKit (org.freedesktop.RealtimeKit1 on the system
// bus): the service that lets programs without privileges run a thread at
// real-time priority, as the sound server's own threads do. The sound
// output asks it for its threads when it may not raise them itself.

#include "audio/thread_priority.h"

namespace ronka::ui {

// A broker that asks RealtimeKit; where there is no such service it says so
// and raises nothing.
audio::RealtimeBroker realtimeKitBroker();

}  // namespace ronka::ui
