#pragma once
// The engine's view of a window timer: a period and a switch. The
// application backs it with its event loop's timers; tools and tests drive
// VirtualTimer on a clock of their own and deliver the ticks themselves.

#include <cstdint>
#include <functional>
#include <optional>

namespace ronka::engine {

class Timer {
public:
    virtual ~Timer() = default;
    // Period in milliseconds.
    virtual void setInterval(int32_t ms) = 0;
    virtual int32_t interval() const = 0;
    // Switching on a timer that is already on leaves its running period
    // alone: the fuel warning is asked for on every datagram and must still
    // sound one interval after the first ask, not be pushed back forever.
    virtual void setEnabled(bool on) = 0;
    virtual bool enabled() const = 0;
};

// A timer on a virtual clock (milliseconds). It does not fire by itself: the
// owner asks for the next tick time, moves its clock there, calls the tick
// handler and then markFired().
class VirtualTimer final : public Timer {
public:
    using Clock = std::function<int64_t()>;

    VirtualTimer(Clock clock, int32_t intervalMs, bool on)
        : clock_(std::move(clock)), interval_(intervalMs) {
        setEnabled(on);
    }

    void setInterval(int32_t ms) override {
        interval_ = ms;
        if (on_) start_ = clock_();  // a new period starts with the new length
    }
    int32_t interval() const override { return interval_; }

    void setEnabled(bool on) override {
        if (on && !on_) start_ = clock_();
        on_ = on;
    }
    bool enabled() const override { return on_; }

    // When the next tick is due; nothing while off or without a period.
    std::optional<int64_t> nextTick() const {
        if (!on_ || interval_ <= 0) return std::nullopt;
        return start_ + interval_;
    }
    // The tick at nextTick() has been delivered; the next period starts there.
    void markFired() {
        if (auto t = nextTick()) start_ = *t;
    }

private:
    Clock clock_;
    int32_t interval_ = 0;
    bool on_ = false;
    int64_t start_ = 0;
};

}  // namespace ronka::engine
