#pragma once
// Runs tasks later on the thread that created the queue, through that thread's message
// loop, so they also run inside modal loops (a window move, a menu).
#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "channel/main_loop.h"

namespace zephra::host::win32 {

class TaskQueue {
public:
    TaskQueue();
    ~TaskQueue();
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

    // Tasks still queued when the queue goes are dropped.
    channel::PostTask poster();

private:
    struct State;
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    std::shared_ptr<State> state_;
};

}  // namespace zephra::host::win32
