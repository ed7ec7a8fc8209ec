#pragma once
// The desktop's low-memory warnings reach the host's tabs: background tabs give their pages
// back while this lives.
#include "app/tabs/memory_pressure_watch.h"
#include "app/tabs/webview_host.h"

namespace zephra::app {

class LowMemoryUnloading {
public:
    // `host` outlives this.
    explicit LowMemoryUnloading(WebViewHost& host);
    LowMemoryUnloading(const LowMemoryUnloading&) = delete;
    LowMemoryUnloading& operator=(const LowMemoryUnloading&) = delete;

private:
    MemoryPressureWatch watch_;
};

}  // namespace zephra::app
