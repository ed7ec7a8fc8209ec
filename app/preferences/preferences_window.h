#pragma once
// The Preferences window: one window in the application's theme, a list of sections at the
// side and the chosen section beside it. Escape closes it; every control is reachable by
// keyboard and named for screen readers.
#include <gtkmm/box.h>
#include <gtkmm/stack.h>
#include <gtkmm/window.h>

#include "app/preferences/preference_sections.h"

namespace zephra::app {

class PreferencesWindow : public Gtk::Window {
public:
    explicit PreferencesWindow(PreferencesContext context);

    // Shows the window with the sections as they are now, over `parent` when given.
    void open(Gtk::Window* parent);
    // Brings `name` ("Start-up", "Network"…) to the front; false when there is no such section.
    bool showSection(const std::string& name);

private:
    void build();

    PreferencesContext context_;
    Gtk::Box root_;
    Gtk::Stack* stack_ = nullptr;
};

}  // namespace zephra::app
