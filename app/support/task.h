#pragma once
// The one coroutine type of the application. A Task starts at once and runs until its
// first suspension; its frame frees itself when it finishes, so a task nobody awaits
// (fire and forget) is safe. Awaiting a Task yields its value or rethrows its failure.
//
// Everything runs on the UI thread; a task that may outlive the object that started it
// must check a LifetimeToken after every co_await before touching that object.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "common/lifetime_token.h"

namespace zephra::app {

template <typename T>
class Task;

namespace detail {

template <typename T>
struct TaskState {
    std::optional<T> value;
    std::exception_ptr failure;
    bool done = false;
    std::coroutine_handle<> continuation;

    void setValue(T v) { value.emplace(std::move(v)); }
    T take() {
        if (failure) std::rethrow_exception(failure);
        return std::move(*value);
    }
};

template <>
struct TaskState<void> {
    std::exception_ptr failure;
    bool done = false;
    std::coroutine_handle<> continuation;

    void take() {
        if (failure) std::rethrow_exception(failure);
    }
};

template <typename T>
struct PromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

    std::suspend_never initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
        struct Finish {
            std::shared_ptr<TaskState<T>> state;
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<> self) noexcept {
                state->done = true;
                auto next = std::exchange(state->continuation, nullptr);
                self.destroy();
                if (next) next.resume();
            }
            void await_resume() noexcept {}
        };
        return Finish{state};
    }
    void unhandled_exception() { state->failure = std::current_exception(); }
};

template <typename T>
struct Promise : PromiseBase<T> {
    Task<T> get_return_object();
    void return_value(T v) { this->state->setValue(std::move(v)); }
};

template <>
struct Promise<void> : PromiseBase<void> {
    Task<void> get_return_object();
    void return_void() {}
};

}  // namespace detail

template <typename T = void>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;

    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

    bool done() const { return state_->done; }
    // The result of a finished task (rethrows its failure).
    decltype(auto) result() const { return state_->take(); }

    bool await_ready() const noexcept { return state_->done; }
    void await_suspend(std::coroutine_handle<> awaiting) { state_->continuation = awaiting; }
    T await_resume() { return state_->take(); }

    // Lets the task run on without anyone awaiting it; a failure is dropped.
    void detach() {}

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

template <typename T>
Task<T> detail::Promise<T>::get_return_object() {
    return Task<T>(this->state);
}

inline Task<void> detail::Promise<void>::get_return_object() { return Task<void>(this->state); }

// Turns a callback-style operation into an awaitable:
//   T value = co_await Callback<T>([](std::function<void(T)> done) { start(..., done); });
// `done` may be called later on the main loop or right away; only the first call counts.
template <typename T>
class Callback {
public:
    using Starter = std::function<void(std::function<void(T)> done)>;
    explicit Callback(Starter start) : start_(std::move(start)) {}

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> awaiting) {
        auto shared = std::make_shared<Shared>();
        shared_ = shared;
        start_([shared, awaiting](T value) {
            if (shared->finished) return;
            shared->finished = true;
            shared->value.emplace(std::move(value));
            if (shared->suspended) awaiting.resume();
        });
        if (shared->finished) return false;  // answered synchronously: do not suspend
        shared->suspended = true;
        return true;
    }
    T await_resume() { return std::move(*shared_->value); }

private:
    struct Shared {
        bool finished = false;
        bool suspended = false;
        std::optional<T> value;
    };
    Starter start_;
    std::shared_ptr<Shared> shared_;
};

// The owner's token that a task checks after every suspension (common/lifetime_token.h).
using zephra::LifetimeToken;

}  // namespace zephra::app
