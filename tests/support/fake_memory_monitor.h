#pragma once
// The desktop portal's memory monitor on the private test bus: GIO's portal implementation
// of GMemoryMonitor listens to its LowMemoryWarning signal (a client started with
// GIO_USE_MEMORY_MONITOR=portal and portals enabled). It also answers the proxy lookups
// that GIO then sends to the portal: direct connections.
#include <gio/gio.h>

#include <cstdint>

namespace zephra::testing {

class FakeMemoryMonitor {
public:
    FakeMemoryMonitor();
    ~FakeMemoryMonitor();
    bool owned() const { return owned_; }
    // 50 low, 100 medium, 255 critical.
    void warn(std::uint8_t level);

private:
    GDBusConnection* bus_ = nullptr;
    GDBusNodeInfo* introspection_ = nullptr;
    guint registration_ = 0, proxyRegistration_ = 0, ownership_ = 0;
    bool owned_ = false;
};

}  // namespace zephra::testing
