#include "devserver/turn_main_context.h"

#include <glib.h>

namespace zephra::devserver {

bool turnMainContextUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    if (done()) return true;
    GMainContext* context = g_main_context_ref_thread_default();
    bool timedOut = false;
    // Wakes the blocking iteration below when nothing else happens before the deadline.
    GSource* timer = g_timeout_source_new(static_cast<guint>(timeout.count()));
    g_source_set_callback(
        timer,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &timedOut, nullptr);
    g_source_attach(timer, context);
    bool reached = false;
    while (!(reached = done()) && !timedOut) g_main_context_iteration(context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
    g_main_context_unref(context);
    return reached;
}

}  // namespace zephra::devserver
