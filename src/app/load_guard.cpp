#include "app/load_guard.h"

#include <algorithm>
#include <utility>

namespace ronka::app {

LoadGuard::LoadGuard(Messages& boxes) : boxes_(boxes) {}

void LoadGuard::run(const std::function<void()>& load) {
    struct Depth {
        int& d;
        explicit Depth(int& depth) : d(depth) { ++d; }
        ~Depth() { --d; }
    };
    {
        Depth depth(depth_);
        load();
        // Only the outermost load runs what was held: an inner one would run
        // it inside the load it was held back from.
        if (depth_ == 1) {
            while (held_) std::exchange(held_, nullptr)();
        }
    }
    if (depth_ == 0) showGathered();
}

void LoadGuard::holdLatest(std::function<void()> load) {
    if (busy())
        held_ = std::move(load);
    else
        run(load);
}

void LoadGuard::Collector::warning(const std::string& text) {
    guard_.gather(text);
    if (!guard_.busy()) guard_.showGathered();
}

void LoadGuard::gather(const std::string& text) {
    const auto has = [&text](const std::vector<std::string>& texts) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    if (!has(waiting_) && !has(onShow_)) waiting_.push_back(text);
}

void LoadGuard::showGathered() {
    // Inside the open box's event loop: that box's caller shows what waits
    // once the box is closed.
    if (showing_) return;
    showing_ = true;
    while (!waiting_.empty()) {
        onShow_ = std::move(waiting_);
        waiting_.clear();
        std::string text;
        for (const std::string& t : onShow_) text += (text.empty() ? "" : "\n") + t;
        boxes_.warning(text);
        onShow_.clear();
    }
    showing_ = false;
}

}  // namespace ronka::app
