/*
 * Connects to GIO's default memory monitor and turns each warning level into a MemoryWarning for
 * the callback. With no monitor, nothing is connected and the destructor does nothing.
 */
#include "app/tabs/memory_pressure_watch.h"

#include <gio/gio.h>

namespace zephra::app {

MemoryPressureWatch::MemoryPressureWatch(std::function<void(MemoryWarning)> onWarning) : onWarning_(std::move(onWarning)) {
    monitor_ = g_memory_monitor_dup_default();
    if (!monitor_) return;
    handler_ = g_signal_connect(monitor_, "low-memory-warning",
                                G_CALLBACK(+[](GMemoryMonitor*, GMemoryMonitorWarningLevel level, gpointer self) {
                                    auto* watch = static_cast<MemoryPressureWatch*>(self);
                                    if (watch->onWarning_) watch->onWarning_(warningOf(static_cast<int>(level)));
                                }),
                                this);
}

MemoryPressureWatch::~MemoryPressureWatch() {
    if (!monitor_) return;
    g_signal_handler_disconnect(monitor_, handler_);
    g_object_unref(monitor_);
}

// Thresholds, not exact values: a level between the named ones falls to the lower band, so 120 is
// medium.
MemoryWarning MemoryPressureWatch::warningOf(int level) {
    if (level >= G_MEMORY_MONITOR_WARNING_LEVEL_CRITICAL) return MemoryWarning::critical;
    if (level >= G_MEMORY_MONITOR_WARNING_LEVEL_MEDIUM) return MemoryWarning::medium;
    return MemoryWarning::low;
}

}  // namespace zephra::app
