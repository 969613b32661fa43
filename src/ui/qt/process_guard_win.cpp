#include "ui/qt/process_guard.h"

namespace ronka::ui {

// Windows programs are closed through their window; console control events
// are not wired.
TerminationSignals::TerminationSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {}
TerminationSignals::~TerminationSignals() = default;

}  // namespace ronka::ui
