#pragma once
// Brings the window forward with the token a launcher or tray host handed over. On Wayland
// only such a token lets the compositor focus the window; without one the window is shown
// but asks for no focus, since a token of our own without an input event behind it is
// refused.
#include <gtkmm/window.h>

#include <string>

namespace zephra::host {

void presentWithActivationToken(Gtk::Window& window, const std::string& activationToken);

}  // namespace zephra::host
