#include "host/win32/task_queue.h"

namespace zephra::host::win32 {
namespace {

constexpr const wchar_t* queueWindowClass = L"ZephraTaskQueue";
constexpr UINT runTaskMessage = WM_APP + 1;

}  // namespace

struct TaskQueue::State {
    HWND window = nullptr;
    std::deque<std::function<void()>> tasks;
};

TaskQueue::TaskQueue() : state_(std::make_shared<State>()) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = queueWindowClass;
    RegisterClassW(&windowClass);  // fails harmlessly when already registered
    state_->window = CreateWindowExW(0, queueWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    // The window holds a reference of its own while it lives, so a task that ends the
    // queue does not pull the state from under the running dispatch.
    SetWindowLongPtrW(state_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new std::shared_ptr<State>(state_)));
}

TaskQueue::~TaskQueue() {
    state_->tasks.clear();
    if (state_->window) DestroyWindow(std::exchange(state_->window, nullptr));
}

channel::PostTask TaskQueue::poster() {
    std::weak_ptr<State> weak = state_;
    return [weak](std::function<void()> task) {
        auto state = weak.lock();
        if (!state || !state->window) return;
        state->tasks.push_back(std::move(task));
        PostMessageW(state->window, runTaskMessage, 0, 0);
    };
}

LRESULT CALLBACK TaskQueue::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* holder = reinterpret_cast<std::shared_ptr<State>*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCDESTROY && holder) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        delete holder;
    } else if (message == runTaskMessage && holder) {
        std::shared_ptr<State> state = *holder;
        if (state->tasks.empty()) return 0;
        auto task = std::move(state->tasks.front());
        state->tasks.pop_front();
        task();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace zephra::host::win32
