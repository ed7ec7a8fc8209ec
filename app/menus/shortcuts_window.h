#pragma once
// GTK's shortcuts window over the main window, listing every shortcut of the window.
#include <gtkmm/window.h>

#include <string>

namespace zephra::app {

// The window's description in GtkBuilder form (one section, a group per kind of shortcut).
std::string shortcutsWindowUi();

// Shows it (created on first use) over the window `near` is in.
void showShortcutsWindow(Gtk::Widget& near);

}  // namespace zephra::app
