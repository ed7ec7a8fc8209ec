#pragma once
// Listeners notified synchronously inside the call that changed the object.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace zephra::app {

class Observable {
public:
    using ListenerId = std::uint64_t;

    ListenerId addListener(std::function<void()> listener) {
        listeners_.emplace_back(++lastId_, std::move(listener));
        return lastId_;
    }
    void removeListener(ListenerId id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }

protected:
    Observable() = default;
    ~Observable() = default;
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    // A listener may add or remove listeners (itself included) while it runs; those
    // removed before their turn are skipped.
    void notifyListeners() {
        const auto snapshot = listeners_;
        for (const auto& [id, listener] : snapshot) {
            if (std::any_of(listeners_.begin(), listeners_.end(), [id = id](const auto& e) { return e.first == id; })) {
                listener();
            }
        }
    }

private:
    std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
    ListenerId lastId_ = 0;
};

}  // namespace zephra::app
