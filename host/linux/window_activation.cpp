#include "host/linux/window_activation.h"

#include <gdk/wayland/gdkwayland.h>

namespace zephra::host {

void presentWithActivationToken(Gtk::Window& window, const std::string& activationToken) {
    GdkDisplay* display = window.get_display()->gobj();
    if (!GDK_IS_WAYLAND_DISPLAY(display)) {
        // X11: the startup id carries the launcher's timestamp, which lets the
        // window manager raise the window instead of only flagging it.
        if (!activationToken.empty()) window.set_startup_id(activationToken);
        window.present();
        return;
    }
    // The token this process was started with, until a present() uses it.
    const char* launchToken = gdk_wayland_display_get_startup_notification_id(display);
    if (activationToken.empty() && !(launchToken && *launchToken)) {
        // present() would ask the compositor for a token of its own with no input
        // serial.
        if (!window.get_visible()) window.set_visible(true);
        return;
    }
    // GTK 4.8 activates a Wayland window with the display's startup notification
    // id, which present() takes.
    if (!activationToken.empty()) gdk_wayland_display_set_startup_notification_id(display, activationToken.c_str());
    window.present();
}

}  // namespace zephra::host
