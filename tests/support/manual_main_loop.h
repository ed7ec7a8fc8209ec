#pragma once
// A main loop the test turns by hand, for messengers and schedulers under test.
#include <deque>
#include <functional>

#include "channel/main_loop.h"

namespace zephra::testing {

class ManualMainLoop {
public:
    channel::PostTask post() {
        return [this](std::function<void()> task) { tasks_.push_back(std::move(task)); };
    }
    std::size_t pending() const { return tasks_.size(); }
    // Runs tasks, including ones they post, until none is left.
    void runAll() {
        while (!tasks_.empty()) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            task();
        }
    }

private:
    std::deque<std::function<void()>> tasks_;
};

}  // namespace zephra::testing
