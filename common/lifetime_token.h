#pragma once
// Tells work that outlives a call (an idle callback, a D-Bus reply, a coroutine) whether its
// owner still exists. The owner keeps the token; the work keeps a copy of `watch()` and
// checks `alive()` before touching the owner.
#include <memory>

namespace zephra {

class LifetimeToken {
public:
    LifetimeToken() : alive_(std::make_shared<bool>(true)) {}
    ~LifetimeToken() { *alive_ = false; }
    LifetimeToken(const LifetimeToken&) = delete;
    LifetimeToken& operator=(const LifetimeToken&) = delete;

    class Watch {
    public:
        Watch() = default;  // watches nothing: never alive
        explicit Watch(std::shared_ptr<bool> alive) : alive_(std::move(alive)) {}
        bool alive() const { return alive_ && *alive_; }

    private:
        std::shared_ptr<bool> alive_;
    };
    Watch watch() const { return Watch(alive_); }
    // Ends the owner's life at the start of its destructor, before what it tears down can
    // call back into work that would otherwise still see it alive.
    void expire() { *alive_ = false; }

private:
    std::shared_ptr<bool> alive_;
};

}  // namespace zephra
