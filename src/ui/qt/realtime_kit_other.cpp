#include "ui/qt/realtime_kit.h"

namespace ronka::ui {

// Elsewhere the process raises its threads itself.
audio::RealtimeBroker realtimeKitBroker() { return {}; }

}  // namespace ronka::ui
