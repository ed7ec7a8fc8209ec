// What a screen reader and a keyboard user get from the strip: roles, names and the
// selected tab, read through GTK's accessibility API, and the chips reached by keys.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "plugins/web_view/web_origin.h"
#include "app/page_tools/zoom_indicator.h"
#include "app/mcp/mcp_pill.h"
#include "tests/ui/app/tab_strip_fixture.h"

namespace zephra::testing {
namespace {

// This casts the underlying GObject; every GTK 4 widget implements GtkAccessible.
GtkAccessible* accessible(Gtk::Widget& widget) { return GTK_ACCESSIBLE(widget.gobj()); }

// Empty when the property holds `value`, else GTK's description of the difference.
std::string labelMismatch(Gtk::Widget& widget, const std::string& value) {
    // GTK returns a newly allocated message, or NULL on a match, and g_free releases it.
    char* message = gtk_test_accessible_check_property(accessible(widget), GTK_ACCESSIBLE_PROPERTY_LABEL, value.c_str());
    // NULL is mapped to "", so EXPECT_EQ(..., "") passes on a match and prints GTK's message
    // otherwise.
    std::string text = message ? message : "";
    g_free(message);
    return text;
}

std::string selectedMismatch(Gtk::Widget& widget, bool selected) {
    // This works like labelMismatch, but checks the selected state instead of the label.
    char* message = gtk_test_accessible_check_state(accessible(widget), GTK_ACCESSIBLE_STATE_SELECTED, selected ? TRUE : FALSE);
    std::string text = message ? message : "";
    g_free(message);
    return text;
}

Gtk::Widget* withTooltip(Gtk::Widget& root, const std::string& tooltip) {
    // This returns the first widget whose tooltip matches exactly, or null when none does.
    return findWidget(root, [&](Gtk::Widget& w) { return w.get_tooltip_text().raw() == tooltip; });
}

// Everything the tests use comes from TabStripFixture.
struct TabStripAccessibilityTest : ::testing::Test, TabStripFixture {};

TEST_F(TabStripAccessibilityTest, ChipsAreTabsNamedByTheirTitleAndSelectedWhenActive) {
    const auto first = tabs.activeTab();
    tabs.setTitle(first->id, "Checkout spec");
    tabs.addTab();  // a new tab without a title, now the active one
    const auto second = tabs.activeTab();
    settle();

    // The tab-list role belongs to the row that holds the chips, not to the strip itself.
    auto* row = strip->chipFor(first->id)->get_parent();
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(gtk_test_accessible_has_role(accessible(*row), GTK_ACCESSIBLE_ROLE_TAB_LIST));
    struct Case {
        std::string id, name;
        bool selected;
    };
    // A tab without a title is named by the untitled label.
    for (const auto& c : {Case{first->id, "Checkout spec", false}, Case{second->id, app::TabChip::untitledLabel, true}}) {
        auto* chip = strip->chipFor(c.id);
        ASSERT_NE(chip, nullptr);
        EXPECT_TRUE(gtk_test_accessible_has_role(accessible(*chip), GTK_ACCESSIBLE_ROLE_TAB)) << c.name;
        EXPECT_EQ(labelMismatch(*chip, c.name), "");
        // Printing the name identifies which case failed.
        EXPECT_EQ(selectedMismatch(*chip, c.selected), "") << c.name;
    }

    // Selection follows activation: the first chip becomes selected and the second does not.
    tabs.activate(first->id);
    settle();
    EXPECT_EQ(selectedMismatch(*strip->chipFor(first->id), true), "");
    EXPECT_EQ(selectedMismatch(*strip->chipFor(second->id), false), "");
}

// Every button is named by its tooltip, caption buttons included once the frame is custom.
TEST_F(TabStripAccessibilityTest, ButtonsAreNamedByTheirTooltips) {
    tabs.addTab();
    // Turning on window controls creates the Minimize, Maximize and Close buttons checked below.
    strip->setShowWindowControls(true);
    settle();
    for (const std::string tooltip : {"Back", "New tab", "Close tab", "Minimize", "Maximize", "Close"}) {
        auto* button = withTooltip(*strip, tooltip);
        ASSERT_NE(button, nullptr) << tooltip;
        EXPECT_TRUE(gtk_test_accessible_has_role(accessible(*button), GTK_ACCESSIBLE_ROLE_BUTTON)) << tooltip;
        EXPECT_EQ(labelMismatch(*button, tooltip), "");
    }
    // Maximizing swaps the Maximize button for one named Restore.
    maximized.set(true);
    settle();
    auto* restore = withTooltip(*strip, "Restore");
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(labelMismatch(*restore, "Restore"), "");
}

TEST_F(TabStripAccessibilityTest, McpPillIsAButtonNamedByWhatItShows) {
    app::McpIndicatorController indicator;
    app::McpPill pill(indicator, [] {});
    // Setting the indicator updates the pill's button text and its name.
    indicator.set(app::McpIndicator{app::McpIndicatorKind::connected, "MCP connected", app::McpIndicatorVisibility::snoozable});
    auto* button = findByType<Gtk::Button>(pill);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(gtk_test_accessible_has_role(accessible(*button), GTK_ACCESSIBLE_ROLE_BUTTON));
    EXPECT_EQ(labelMismatch(*button, "MCP connected"), "");
    auto* hide = withTooltip(pill, "Hide");
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(labelMismatch(*hide, "Hide"), "");

    indicator.set(app::McpIndicator{app::McpIndicatorKind::repair, "Repair MCP", app::McpIndicatorVisibility::persistent});
    // The same button is checked again, so the name must follow the text without the widget being
    // replaced.
    EXPECT_EQ(labelMismatch(*button, "Repair MCP"), "") << "the name did not follow the pill's text";
}

TEST_F(TabStripAccessibilityTest, ZoomIndicatorIsNamedByItsTooltip) {
    app::PageZoom zoom(nullptr, plugins::web_view::webOriginOf);
    // The indicator is managed; the page owns it once it is appended, and it is removed at the
    // end.
    auto* indicator_ = Gtk::make_managed<app::ZoomIndicator>(zoom, tabs, [] { return std::string(homeUrl); });
    auto& indicator = *indicator_;
    page.append(indicator);
    EXPECT_FALSE(indicator.get_visible()) << "shown at 100 %";
    // One zoom step takes the level from 100 % to 110 %.
    zoom.zoomIn(homeUrl);
    EXPECT_TRUE(indicator.get_visible());
    EXPECT_EQ(indicator.get_label().raw(), "110%");
    EXPECT_TRUE(gtk_test_accessible_has_role(accessible(indicator), GTK_ACCESSIBLE_ROLE_BUTTON));
    EXPECT_EQ(labelMismatch(indicator, app::ZoomIndicator::tooltip), "");
    // Activating the indicator acts like a click: it resets the zoom to 1.0 and hides the
    // indicator.
    indicator.activate();
    EXPECT_TRUE(pumpUntil([&] { return !indicator.get_visible(); })) << "a click did not reset to 100 %";
    EXPECT_DOUBLE_EQ(zoom.levelFor(homeUrl), 1.0);
    page.remove(indicator);
}

// Tab and the arrow keys reach the chips; Enter selects the focused one and Delete closes it.
TEST_F(TabStripAccessibilityTest, KeyboardReachesSelectsAndClosesChips) {
    const auto first = tabs.activeTab();
    tabs.addTab();
    const auto second = tabs.activeTab();
    settle();
    auto* firstChip = strip->chipFor(first->id);
    // A chip that cannot take focus could not be reached by keyboard at all.
    ASSERT_TRUE(firstChip->get_focusable());
    firstChip->grab_focus();
    settle();
    ASSERT_TRUE(firstChip->has_focus());

    // The second tab is active, so Enter must switch to the first one, which has focus.
    pressKey(XK_Return);
    EXPECT_TRUE(pumpUntil([&] { return tabs.activeTab()->id == first->id; })) << "Enter did not select the focused chip";
    pressKey(XK_Right);
    EXPECT_TRUE(pumpUntil([&] {
        auto* chip = strip->chipFor(second->id);
        return chip && chip->has_focus();
    })) << "Right did not move to the next chip";
    // Focus has moved to the second chip, so Delete closes it and one tab remains.
    pressKey(XK_Delete);
    EXPECT_TRUE(pumpUntil([&] { return tabs.tabs().size() == 1; })) << "Delete did not close the focused chip";
}

}  // namespace
}  // namespace zephra::testing
