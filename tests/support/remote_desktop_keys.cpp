#include "tests/support/remote_desktop_keys.h"

#include <cstdlib>

#include "tests/support/own_bus_connection.h"

namespace zephra::testing {
namespace {

constexpr const char* service = "org.gnome.Mutter.RemoteDesktop";
constexpr const char* sessionInterface = "org.gnome.Mutter.RemoteDesktop.Session";

}  // namespace

RemoteDesktopKeys::RemoteDesktopKeys() : bus_(newSessionBusConnection()) {
    if (!bus_) {
        error_ = "no session bus";
        return;
    }
    GError* failure = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus_, service, "/org/gnome/Mutter/RemoteDesktop", service, "CreateSession", nullptr,
                                                  G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &failure);
    if (!reply) {
        error_ = failure->message;
        g_error_free(failure);
        return;
    }
    const char* path = nullptr;
    g_variant_get(reply, "(&o)", &path);
    session_ = path;
    g_variant_unref(reply);
    if (!send("Start", nullptr)) session_.clear();
}

RemoteDesktopKeys::~RemoteDesktopKeys() {
    if (!session_.empty()) send("Stop", nullptr);
    if (bus_) g_object_unref(bus_);
}

bool RemoteDesktopKeys::send(const char* method, GVariant* arguments) {
    GError* failure = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus_, service, session_.c_str(), sessionInterface, method, arguments, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &failure);
    if (!reply) {
        error_ = failure->message;
        g_error_free(failure);
        return false;
    }
    g_variant_unref(reply);
    return true;
}

bool RemoteDesktopKeys::keysym(unsigned key, bool down) {
    return send("NotifyKeyboardKeysym", g_variant_new("(ub)", key, down ? TRUE : FALSE));
}

bool RemoteDesktopKeys::press(const std::vector<unsigned>& modifiers, unsigned key) {
    if (session_.empty()) return false;
    bool sent = true;
    for (unsigned modifier : modifiers) sent = keysym(modifier, true) && sent;
    sent = keysym(key, true) && sent;
    sent = keysym(key, false) && sent;
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) sent = keysym(*it, false) && sent;
    return sent;
}

namespace {

bool compositorIs(const char* name) {
    const char* compositor = std::getenv("ZEPHRA_TEST_COMPOSITOR");
    return compositor && std::string(compositor) == name;
}

}  // namespace

bool onMutter() { return compositorIs("mutter"); }

bool onMutterX11() { return compositorIs("mutter-x11"); }

}  // namespace zephra::testing
