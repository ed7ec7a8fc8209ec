#pragma once
// Keys pressed on GNOME's compositor as a remote desktop client would: through
// org.gnome.Mutter.RemoteDesktop on the session bus, so they take the compositor's own
// shortcuts (Super+Left tiles the focused window). The session lives as long as this
// object's own bus connection.
#include <gio/gio.h>

#include <string>
#include <vector>

namespace zephra::testing {

class RemoteDesktopKeys {
public:
    RemoteDesktopKeys();
    ~RemoteDesktopKeys();
    RemoteDesktopKeys(const RemoteDesktopKeys&) = delete;
    RemoteDesktopKeys& operator=(const RemoteDesktopKeys&) = delete;

    // Why there is no session; empty when keys can be pressed.
    const std::string& error() const { return error_; }
    // Holds `modifiers` (X keysyms), taps `key`, releases them in reverse order.
    bool press(const std::vector<unsigned>& modifiers, unsigned key);

private:
    bool send(const char* method, GVariant* arguments);
    bool keysym(unsigned key, bool down);

    GDBusConnection* bus_ = nullptr;
    std::string session_;
    std::string error_;
};

// The tests' session is on GNOME's compositor: as a Wayland compositor, or as the window
// manager of an X display.
bool onMutter();
bool onMutterX11();

}  // namespace zephra::testing
