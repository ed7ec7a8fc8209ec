#pragma once
// Timers and after-frame callbacks go through this seam so that timing rules can be tested
// on a manual clock without sleeping.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace zephra::app {

class Scheduler {
public:
    using TimerId = std::uint64_t;
    virtual ~Scheduler() = default;

    // Runs `callback` once after `delay`, on the UI thread. Never runs inside this call.
    virtual TimerId schedule(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
    // Harmless for timers that already ran or were cancelled.
    virtual void cancel(TimerId id) = 0;
    // Milliseconds on a monotonic clock; only differences mean anything.
    virtual std::int64_t nowMs() const = 0;
};

// The GLib main loop's timers.
std::unique_ptr<Scheduler> makeGlibScheduler();

// A one-shot timer that cancels itself when it goes away or is restarted.
class OneShotTimer {
public:
    explicit OneShotTimer(Scheduler& scheduler) : scheduler_(scheduler) {}
    ~OneShotTimer() { cancel(); }
    OneShotTimer(const OneShotTimer&) = delete;
    OneShotTimer& operator=(const OneShotTimer&) = delete;

    void start(std::chrono::milliseconds delay, std::function<void()> callback) {
        cancel();
        id_ = scheduler_.schedule(delay, [this, callback = std::move(callback)] {
            id_ = 0;
            callback();
        });
    }
    void cancel() {
        if (id_) scheduler_.cancel(std::exchange(id_, 0));
    }
    bool active() const { return id_ != 0; }

private:
    Scheduler& scheduler_;
    Scheduler::TimerId id_ = 0;
};

}  // namespace zephra::app
