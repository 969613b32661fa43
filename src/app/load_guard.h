#pragma once
// One load at a time, and its warnings shown once after it.
//
// A load (a car change, a window loading a car's slots and set) may show a
// modal box, and a modal box runs an event loop of its own in which the next
// datagram arrives. Handled there, that datagram would start a second load
// inside the first and open a box of its own, and so on without end. So:
// - the program runs every load through run(); a load started while another
//   one runs (the program's datagram path checks busy()) is not started
//   inside it: holdLatest() keeps it, the newest replacing any kept before,
//   and it runs as soon as the running load has ended;
// - loaders report to warnings(), which gathers the texts while a load runs
//   and shows them after it, all in one box;
// - while that box is open its event loop may run further loads; what they
//   gather waits for the box to close and then comes in one next box. A text
//   on show or already waiting is not added again, so a box is never opened
//   while another such box is open and a repeated fault is said once.

#include <functional>
#include <string>
#include <vector>

#include "core/messages.h"

namespace ronka::app {

class LoadGuard {
public:
    // Boxes are shown through `boxes`.
    explicit LoadGuard(Messages& boxes);
    LoadGuard(const LoadGuard&) = delete;
    LoadGuard& operator=(const LoadGuard&) = delete;

    // What loaders report to. Warnings are gathered while a load runs; one
    // that comes outside a load is shown at once (by the same rules).
    Messages& warnings() { return collector_; }

    // True while a load runs, also while a box inside it is open.
    bool busy() const { return depth_ > 0; }

    // Runs `load` to its end, then the load held meanwhile, then shows the
    // warnings gathered, in one box. A run inside a running load (a box's
    // event loop that reaches here without asking busy()) joins that load.
    void run(const std::function<void()>& load);

    // While busy: keeps `load` to run when the running load ends, in place of
    // any load kept before. Not busy: runs it now, as run() does.
    void holdLatest(std::function<void()> load);

private:
    class Collector final : public Messages {
    public:
        explicit Collector(LoadGuard& guard) : guard_(guard) {}
        void warning(const std::string& text) override;
        void inform(const std::string& text) override { guard_.boxes_.inform(text); }
        bool askYesNo(const std::string& title, const std::string& text) override {
            return guard_.boxes_.askYesNo(title, text);
        }

    private:
        LoadGuard& guard_;
    };

    void gather(const std::string& text);
    void showGathered();

    Messages& boxes_;
    Collector collector_{*this};
    int depth_ = 0;
    std::function<void()> held_;
    std::vector<std::string> waiting_;  // gathered, not yet shown
    std::vector<std::string> onShow_;   // in the box that is open
    bool showing_ = false;
};

}  // namespace ronka::app
