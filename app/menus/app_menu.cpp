/*
 * Builds the "Zephra AI" menu and registers its actions twice. They go into widgetActions_ under
 * actionPrefix for the popup model and, when the default application is a Gtk::Application, onto
 * the application under "app" for its menu bar. Each action runs the matching AppMenuActions
 * callback, and page entries follow the fixed items in a section of their own. The destructor
 * undoes the application side by action name, and setCheckForUpdates swaps that one callback after
 * construction.
 */
#include "app/menus/app_menu.h"

namespace zephra::app {
namespace {

constexpr const char* menuTitle = "Zephra AI";
constexpr const char* serverBaseMenuItem = "Server Base URL\u2026";
constexpr const char* checkForUpdatesMenuItem = "Check for Updates\u2026";
constexpr const char* serverBaseAction = "server-base-url";
constexpr const char* preferencesMenuItem = "Preferences\u2026";
constexpr const char* preferencesAction = "preferences";
constexpr const char* checkForUpdatesAction = "check-for-updates";
constexpr const char* quitMenuItem = "Quit Zephra AI";
constexpr const char* quitAction = "quit";

// Builds the same items for either group; prefix selects whose actions they name, such as
// "app.quit" for the menu bar.
Glib::RefPtr<Gio::Menu> itemsNaming(const std::string& prefix, const std::vector<AppMenuEntry>& pageEntries) {
    auto items = Gio::Menu::create();
    auto serverItem = Gio::MenuItem::create(serverBaseMenuItem, prefix + "." + serverBaseAction);
    serverItem->set_attribute_value("accel", Glib::Variant<Glib::ustring>::create(AppMenu::serverBaseAccel));
    items->append_item(serverItem);
    items->append(preferencesMenuItem, prefix + "." + preferencesAction);
    items->append(checkForUpdatesMenuItem, prefix + "." + checkForUpdatesAction);
    // Page entries get their own section between Check for Updates and Quit; an empty list adds no
    // section.
    if (!pageEntries.empty()) {
        auto page = Gio::Menu::create();
        for (const auto& entry : pageEntries) {
            auto item = Gio::MenuItem::create(entry.label, prefix + "." + entry.action);
            // An entry without an accel gets no accel attribute.
            if (!entry.accel.empty()) item->set_attribute_value("accel", Glib::Variant<Glib::ustring>::create(entry.accel));
            page->append_item(item);
        }
        items->append_section(page);
    }
    auto quitItem = Gio::MenuItem::create(quitMenuItem, prefix + "." + quitAction);
    quitItem->set_attribute_value("accel", Glib::Variant<Glib::ustring>::create(AppMenu::quitAccel));
    items->append_item(quitItem);
    return items;
}

Glib::RefPtr<Gio::Menu> popupNaming(const std::string& prefix, const std::vector<AppMenuEntry>& pageEntries) {
    auto menu = Gio::Menu::create();
    // The popup wraps the items in one section titled "Zephra AI", so the title shows above them.
    menu->append_section(menuTitle, itemsNaming(prefix, pageEntries));
    return menu;
}

}  // namespace

AppMenu::AppMenu(AppMenuActions actions)
    : actions_(std::move(actions)), widgetActions_(Gio::SimpleActionGroup::create()), popupModel_(popupNaming(actionPrefix, actions_.pageEntries)) {
    addActions(*widgetActions_);
    // Without a Gtk::Application as the default, only the widget group is filled and the
    // destructor has nothing to undo.
    application_ = std::dynamic_pointer_cast<Gtk::Application>(Gio::Application::get_default());
    if (!application_) return;
    addActions(*application_);
    // The previous menu bar is kept so the destructor can put it back.
    applicationMenuBefore_ = application_->get_menubar();
    // A menu bar model holds submenus; the application's is the one "Zephra AI" menu.
    auto bar = Gio::Menu::create();
    bar->append_submenu(menuTitle, itemsNaming("app", actions_.pageEntries));
    application_->set_menubar(bar);
}

AppMenu::~AppMenu() {
    if (!application_) return;
    // Actions are removed by name because each lambda captures this; left on the application, they
    // would outlive this menu.
    application_->remove_action(serverBaseAction);
    application_->remove_action(preferencesAction);
    application_->remove_action(checkForUpdatesAction);
    application_->remove_action(quitAction);
    for (const auto& entry : actions_.pageEntries) application_->remove_action(entry.action);
    // At quit the application has already left the bus; GTK refuses a menu bar then.
    if (application_->is_registered()) application_->set_menubar(applicationMenuBefore_);
}

void AppMenu::addActions(Gio::ActionMap& map) {
    // Server Base URL stays enabled even without a callback, and then does nothing. The other
    // fixed actions are disabled when their callback is empty.
    map.add_action(serverBaseAction, [this] {
        if (actions_.serverBaseUrl) actions_.serverBaseUrl();
    });
    auto preferences = map.add_action(preferencesAction, [this] {
        if (actions_.preferences) actions_.preferences();
    });
    preferences->set_enabled(static_cast<bool>(actions_.preferences));
    auto updates = map.add_action(checkForUpdatesAction, [this] {
        if (actions_.checkForUpdates) actions_.checkForUpdates();
    });
    updates->set_enabled(static_cast<bool>(actions_.checkForUpdates));
    // Each map's Check for Updates action is kept, so setCheckForUpdates can enable or disable
    // both copies.
    updateActions_.push_back(updates);
    auto quit = map.add_action(quitAction, [this] {
        if (actions_.quit) actions_.quit();
    });
    quit->set_enabled(static_cast<bool>(actions_.quit));
    for (const auto& entry : actions_.pageEntries) {
        // Page entries capture a copy of their own callback, so running them does not read
        // actions_.
        map.add_action(entry.action, [run = entry.run] {
            if (run) run();
        });
    }
}

// Replaces the callback that both update actions reach through actions_, and enables them only
// when it is non-empty.
void AppMenu::setCheckForUpdates(std::function<void()> run) {
    actions_.checkForUpdates = std::move(run);
    for (auto& action : updateActions_) action->set_enabled(static_cast<bool>(actions_.checkForUpdates));
}

}  // namespace zephra::app
