#pragma once
// Defers work to the GLib main loop, out of whatever callback is running.
#include <glib.h>

#include <functional>

namespace zephra {

inline void runOnIdle(std::function<void()> task, int priority = G_PRIORITY_DEFAULT_IDLE) {
    g_idle_add_full(
        priority,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(task)), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace zephra
