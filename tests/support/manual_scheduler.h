#pragma once
// A scheduler whose clock moves only when the test says so.
#include <map>
#include <utility>

#include "app/support/scheduler.h"

namespace zephra::testing {

class ManualScheduler final : public app::Scheduler {
public:
    TimerId schedule(std::chrono::milliseconds delay, std::function<void()> callback) override {
        const TimerId id = ++lastId_;
        timers_.emplace(id, Timer{now_ + delay.count(), std::move(callback)});
        return id;
    }
    void cancel(TimerId id) override { timers_.erase(id); }
    std::int64_t nowMs() const override { return now_; }

    // Moves the clock forward, running due timers in order of their due time.
    void advance(std::chrono::milliseconds by) {
        const std::int64_t target = now_ + by.count();
        while (true) {
            auto next = timers_.end();
            for (auto it = timers_.begin(); it != timers_.end(); ++it) {
                if (it->second.due <= target && (next == timers_.end() || it->second.due < next->second.due)) next = it;
            }
            if (next == timers_.end()) break;
            now_ = next->second.due;
            auto callback = std::move(next->second.callback);
            timers_.erase(next);
            callback();
        }
        now_ = target;
    }
    std::size_t pendingTimers() const { return timers_.size(); }

private:
    struct Timer {
        std::int64_t due;
        std::function<void()> callback;
    };
    std::int64_t now_ = 0;
    TimerId lastId_ = 0;
    std::map<TimerId, Timer> timers_;
};

}  // namespace zephra::testing
