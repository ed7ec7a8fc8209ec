#pragma once
// Turns the GLib main context until a condition holds, with an upper bound that guards
// against hangs (never a timing assertion).
#include <glib.h>

#include <chrono>
#include <functional>

namespace zephra::testing {

inline bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
    }
    return true;
}

// Runs whatever is ready now.
inline void pumpPending() {
    for (int i = 0; i < 100 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}

}  // namespace zephra::testing
