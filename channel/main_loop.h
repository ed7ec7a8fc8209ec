#pragma once
#include <functional>

namespace zephra::channel {

// Runs a task later on the one UI thread. Handlers and replies are always delivered this
// way, so they never run inside the caller's stack.
using PostTask = std::function<void(std::function<void()>)>;

// The GLib default main context.
PostTask glibMainLoopPost();

}  // namespace zephra::channel
