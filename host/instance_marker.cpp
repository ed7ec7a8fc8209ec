#include "host/instance_marker.h"

#include <gio/gio.h>

#include "host/host_identity.h"

namespace zephra::host {

void holdInstanceMarker() {
    // No replacement in either direction: an existing owner keeps the name.
    g_bus_own_name(G_BUS_TYPE_SESSION, applicationId, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, nullptr, nullptr, nullptr,
                   nullptr, nullptr);
}

}  // namespace zephra::host
