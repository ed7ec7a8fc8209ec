#pragma once
// The application menu "Zephra AI". The host shows no menu bar, so the same menu is given
// to the application (desktops that show application menus find it there) and opens as a
// pop-up inside the window.
#include <giomm/menu.h>
#include <giomm/simpleaction.h>
#include <giomm/simpleactiongroup.h>
#include <gtkmm/application.h>

#include <functional>
#include <string>
#include <vector>

namespace zephra::app {

// An entry of the menu's page section ("Reload", "Find…", "Keyboard Shortcuts"…).
struct AppMenuEntry {
    std::string label;
    std::string action;  // the action's name, without prefix
    std::string accel;   // shown beside the label; the window's own shortcut runs it
    std::function<void()> run;
};

struct AppMenuActions {
    std::function<void()> serverBaseUrl;
    std::function<void()> checkForUpdates;  // null: shown disabled
    std::function<void()> quit;             // null: shown disabled
    std::vector<AppMenuEntry> pageEntries;  // a section of their own, before "Quit"
    std::function<void()> preferences;      // null: shown disabled
};

class AppMenu {
public:
    // Registers the actions on the widget group and, when the process has a GTK
    // application, on the application with its menu bar model.
    explicit AppMenu(AppMenuActions actions);
    ~AppMenu();  // takes the application's actions and menu back
    AppMenu(const AppMenu&) = delete;
    AppMenu& operator=(const AppMenu&) = delete;

    // For insert_action_group under `actionPrefix`.
    const Glib::RefPtr<Gio::SimpleActionGroup>& widgetActions() const { return widgetActions_; }
    // The menu for the in-window pop-up (its items name the widget group's actions).
    const Glib::RefPtr<Gio::Menu>& popupModel() const { return popupModel_; }
    void setCheckForUpdates(std::function<void()> run);

    static constexpr const char* actionPrefix = "page";
    // Shown next to "Server Base URL…"; the window's own shortcut runs it.
    static constexpr const char* serverBaseAccel = "<Control>comma";
    static constexpr const char* quitAccel = "<Control>q";

private:
    void addActions(Gio::ActionMap& map);

    AppMenuActions actions_;
    Glib::RefPtr<Gio::SimpleActionGroup> widgetActions_;
    Glib::RefPtr<Gio::Menu> popupModel_;
    Glib::RefPtr<Gtk::Application> application_;
    Glib::RefPtr<Gio::MenuModel> applicationMenuBefore_;
    std::vector<Glib::RefPtr<Gio::SimpleAction>> updateActions_;
};

}  // namespace zephra::app
