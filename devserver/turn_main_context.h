#pragma once
// Lets a caller on the GLib thread wait for something that the main loop brings about.
#include <chrono>
#include <functional>

namespace zephra::devserver {

// Turns the thread-default main context until `done` holds; false when `timeout` ran out
// first. The timeout is a guard against hangs, not a measure of anything.
bool turnMainContextUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

}  // namespace zephra::devserver
