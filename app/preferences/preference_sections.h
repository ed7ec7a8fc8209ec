#pragma once
// The sections of the Preferences window, one builder each; every row applies its change
// at once and stores it.
#include <gtkmm/box.h>
#include <gtkmm/window.h>

#include <functional>
#include <string>

#include "app/preferences/preference_schema.h"
#include "plugins/web_view/web_engine_settings.h"

namespace zephra::app {

struct PreferencesContext {
    UserPreferences& preferences;
    plugins::web_view::WebEngineSettings* engine;  // null: the web engine's rows are left out
    std::function<bool()> trayShown;               // a tray icon is registered now
    std::string autostartEntry;                    // the login entry's path
    std::string program;                           // what the login entry starts
    std::function<std::string()> defaultDownloadFolder;
    std::function<std::int64_t()> now;             // Unix seconds
    Gtk::Window* window = nullptr;                 // parent of the dialogs the rows open
    // Opens the "Site Permissions" window over `near`'s window; null: the row is left out.
    std::function<void(Gtk::Widget& near)> showSitePermissions = nullptr;
};

Gtk::Box* startupSection(PreferencesContext& context);
Gtk::Box* windowSection(PreferencesContext& context);
Gtk::Box* tabsSection(PreferencesContext& context);
Gtk::Box* downloadsSection(PreferencesContext& context);
Gtk::Box* notificationsSection(PreferencesContext& context);
Gtk::Box* spellingSection(PreferencesContext& context);
Gtk::Box* networkSection(PreferencesContext& context);
Gtk::Box* privacySection(PreferencesContext& context);
Gtk::Box* advancedSection(PreferencesContext& context);

}  // namespace zephra::app
