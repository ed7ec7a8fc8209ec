#include "app/menus/app_menu.h"

#include <gtest/gtest.h>

#include <optional>

namespace zephra::app {
namespace {

struct MenuEntry {
    std::string label, action, accel;
};

std::string textOf(GMenuModel* model, int item, const char* attribute) {
    gchar* value = nullptr;
    if (!g_menu_model_get_item_attribute(model, item, attribute, "s", &value)) return {};
    std::string text = value;
    g_free(value);
    return text;
}

GMenuModel* linkOf(const Glib::RefPtr<Gio::MenuModel>& model, int item, const char* link) {
    // The returned reference is dropped at once; the parent model keeps the child alive.
    GMenuModel* child = g_menu_model_get_item_link(G_MENU_MODEL(model->gobj()), item, link);
    if (child) g_object_unref(child);
    return child;
}

std::vector<MenuEntry> entriesOf(GMenuModel* items) {
    std::vector<MenuEntry> entries;
    for (int i = 0; items && i < g_menu_model_get_n_items(items); ++i) {
        entries.push_back(MenuEntry{textOf(items, i, "label"), textOf(items, i, "action"), textOf(items, i, "accel")});
    }
    return entries;
}

const std::vector<std::pair<std::string, std::string>> expectedItems{
    {"Server Base URL\u2026", "server-base-url"},
    {"Preferences\u2026", "preferences"},
    {"Check for Updates\u2026", "check-for-updates"},
    {"Quit Zephra AI", "quit"},
};

void expectItems(GMenuModel* items, const std::string& prefix) {
    const auto entries = entriesOf(items);
    ASSERT_EQ(entries.size(), expectedItems.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].label, expectedItems[i].first);
        EXPECT_EQ(entries[i].action, prefix + "." + expectedItems[i].second);
    }
    EXPECT_EQ(entries[0].accel, "<Control>comma");
    EXPECT_EQ(entries[3].accel, "<Control>q");
}

// Both the pop-up and the application's menu bar hold the one "Zephra AI" menu; the
// application's actions run the same code and go away with the menu.
TEST(AppMenuTest, TheApplicationAndThePopUpCarryTheSameMenu) {
    auto application = Gtk::Application::create("ai.zephra.AppMenuTest", Gio::Application::Flags::NON_UNIQUE);
    ASSERT_TRUE(application->register_application());
    ASSERT_EQ(Gio::Application::get_default(), application);
    int serverDialogs = 0;
    std::optional<AppMenu> menu;
    int quits = 0;
    int preferenceWindows = 0;
    menu.emplace(AppMenuActions{[&] { ++serverDialogs; }, nullptr, [&] { ++quits; }, {}, [&] { ++preferenceWindows; }});

    auto popup = menu->popupModel();
    ASSERT_EQ(popup->get_n_items(), 1);
    EXPECT_EQ(textOf(G_MENU_MODEL(popup->gobj()), 0, "label"), "Zephra AI");
    expectItems(linkOf(popup, 0, "section"), AppMenu::actionPrefix);

    auto bar = application->get_menubar();
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->get_n_items(), 1);
    EXPECT_EQ(textOf(G_MENU_MODEL(bar->gobj()), 0, "label"), "Zephra AI");
    expectItems(linkOf(bar, 0, "submenu"), "app");

    application->activate_action("server-base-url");
    menu->widgetActions()->activate_action("server-base-url");
    EXPECT_EQ(serverDialogs, 2);
    application->activate_action("preferences");
    menu->widgetActions()->activate_action("preferences");
    EXPECT_EQ(preferenceWindows, 2);
    EXPECT_EQ(serverDialogs, 2);

    // Without an update service the item is there but cannot be chosen.
    EXPECT_FALSE(application->get_action_enabled("check-for-updates"));
    EXPECT_FALSE(menu->widgetActions()->get_action_enabled("check-for-updates"));
    int checks = 0;
    menu->setCheckForUpdates([&] { ++checks; });
    EXPECT_TRUE(application->get_action_enabled("check-for-updates"));
    application->activate_action("check-for-updates");
    EXPECT_EQ(checks, 1);

    application->activate_action("quit");
    menu->widgetActions()->activate_action("quit");
    EXPECT_EQ(quits, 2);

    menu.reset();
    EXPECT_FALSE(application->has_action("server-base-url"));
    EXPECT_FALSE(application->has_action("preferences"));
    EXPECT_FALSE(application->has_action("quit"));
    EXPECT_FALSE(application->get_menubar());
}

}  // namespace
}  // namespace zephra::app
