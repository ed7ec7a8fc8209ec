#include "tests/support/wayland_activation.h"

#include <wayland-client.h>

#include <cstring>

#include "xdg-activation-v1-client-protocol.h"

namespace zephra::testing {
namespace {

struct Globals {
    xdg_activation_v1* activation = nullptr;
};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
        static_cast<Globals*>(data)->activation =
            static_cast<xdg_activation_v1*>(wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
    }
}
void onGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{onGlobal, onGlobalRemove};

void onDone(void* data, xdg_activation_token_v1*, const char* token) { *static_cast<std::optional<std::string>*>(data) = token; }
const xdg_activation_token_v1_listener tokenListener{onDone};

}  // namespace

std::optional<std::string> requestWaylandActivationToken() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return std::nullopt;
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    wl_display_roundtrip(display);
    std::optional<std::string> token;
    if (globals.activation) {
        // No seat and serial: a launcher started from a command, not from an input
        // event.
        xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(globals.activation);
        xdg_activation_token_v1_add_listener(request, &tokenListener, &token);
        xdg_activation_token_v1_commit(request);
        while (!token && wl_display_roundtrip(display) >= 0) {
        }
        xdg_activation_token_v1_destroy(request);
        xdg_activation_v1_destroy(globals.activation);
    }
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return token;
}

}  // namespace zephra::testing
