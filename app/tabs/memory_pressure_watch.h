#pragma once
// The desktop's low-memory warnings (GMemoryMonitor: the low-memory-monitor service, or
// the portal inside a sandbox). Without either, no warning ever arrives.
#include <functional>

typedef struct _GMemoryMonitor GMemoryMonitor;

namespace zephra::app {

// GMemoryMonitorWarningLevel: 50 low, 100 medium, 255 critical; others may come.
enum class MemoryWarning { low, medium, critical };

class MemoryPressureWatch {
public:
    explicit MemoryPressureWatch(std::function<void(MemoryWarning)> onWarning);
    ~MemoryPressureWatch();
    MemoryPressureWatch(const MemoryPressureWatch&) = delete;
    MemoryPressureWatch& operator=(const MemoryPressureWatch&) = delete;

    static MemoryWarning warningOf(int level);

private:
    std::function<void(MemoryWarning)> onWarning_;
    GMemoryMonitor* monitor_ = nullptr;
    unsigned long handler_ = 0;
};

}  // namespace zephra::app
