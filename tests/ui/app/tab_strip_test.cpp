#include "app/tab_strip/tab_strip.h"

#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>

#include "app/tab_strip/window_controls.h"
#include "tests/ui/app/tab_strip_fixture.h"

namespace zephra::app {
namespace {

using namespace zephra::testing;
using namespace std::chrono_literals;

struct TabStripTest : ::testing::Test, TabStripFixture {
    bool closeShown(const std::string& id) { return chip(id).closeButton().get_mapped(); }
    bool waitFor(const std::function<bool()>& done) { return pumpUntil(done, 5s); }
};

TEST_F(TabStripTest, IsOneBarOfTheFixedHeight) {
    EXPECT_EQ(strip->get_height(), TabStrip::height);
    EXPECT_EQ(strip->get_width(), window.get_width());
    // Chips fill the row's height less their 7 px above and below.
    EXPECT_EQ(chip("tab-0").get_height(), TabStrip::height - 14);
}

TEST_F(TabStripTest, CloseButtonsOnlyWhileThereAreTwoTabs) {
    EXPECT_FALSE(closeShown("tab-0"));
    tabs.addTab();
    ASSERT_TRUE(waitFor([&] { return closeShown("tab-0") && closeShown("tab-1"); }));
    tabs.addTab();
    tabs.activate("tab-2");
    settle();

    // Closing an inactive tab from its chip does not activate it first.
    click(chip("tab-0").closeButton());
    ASSERT_TRUE(waitFor([&] { return tabs.tabs().size() == 2; }));
    EXPECT_EQ(ids(), (std::vector<std::string>{"tab-1", "tab-2"}));
    EXPECT_EQ(activeId(), "tab-2");
    EXPECT_EQ(strip->chipFor("tab-0"), nullptr);

    click(chip("tab-2").closeButton());
    ASSERT_TRUE(waitFor([&] { return tabs.tabs().size() == 1; }));
    EXPECT_EQ(activeId(), "tab-1");
    settle();
    EXPECT_TRUE(chip("tab-1").isActive());
    EXPECT_FALSE(closeShown("tab-1"));
}

TEST_F(TabStripTest, BackFollowsTheActiveTab) {
    auto* back = dynamic_cast<Gtk::Button*>(byTooltip(TabStrip::backTooltip));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->get_sensitive());
    click(*back);
    EXPECT_EQ(backs, 0);

    tabs.setCanGoBack("tab-0", true);
    EXPECT_TRUE(back->get_sensitive());
    click(*back);
    EXPECT_EQ(backs, 1);

    tabs.addTab();
    EXPECT_FALSE(back->get_sensitive());
    settle();
    click(chip("tab-0"));
    ASSERT_TRUE(waitFor([&] { return activeId() == "tab-0"; }));
    EXPECT_TRUE(back->get_sensitive());
}

TEST_F(TabStripTest, NewTabAppendsAndActivates) {
    auto* add = byTooltip(TabStrip::newTabTooltip);
    ASSERT_NE(add, nullptr);
    click(*add);
    click(*add);
    ASSERT_TRUE(waitFor([&] { return tabs.tabs().size() == 3; }));
    EXPECT_EQ(activeId(), "tab-2");
    EXPECT_TRUE(chip("tab-2").isActive());
    EXPECT_FALSE(chip("tab-0").isActive());
    EXPECT_EQ(tabs.tabs()[2]->url, homeUrl);
}

TEST_F(TabStripTest, ChipWidthStaysWithinItsBoundsAndLongTitlesEllipsise) {
    tabs.addTab();
    tabs.setTitle("tab-0", "");
    tabs.setTitle("tab-1", std::string(200, 'W'));
    settle();
    EXPECT_EQ(chip("tab-0").get_width(), TabChip::minWidth);
    EXPECT_EQ(chip("tab-0").title().get_text(), "");
    EXPECT_EQ(chip("tab-1").get_width(), TabChip::maxWidth);
    EXPECT_TRUE(const_cast<Gtk::Label&>(chip("tab-1").title()).get_layout()->is_ellipsized());
    EXPECT_EQ(const_cast<Gtk::Label&>(chip("tab-1").title()).get_layout()->get_line_count(), 1);
}

// Presses the chip, moves in small steps by `dx` and releases.
void dragBy(TabStripFixture& f, Gtk::Widget& chip, int dx) {
    auto start = f.centerOf(chip);
    movePointer(start);
    TabStripFixture::settle();
    pressButton();
    TabStripFixture::settle();
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        movePointer({start.x + dx * i / steps, start.y});
        pumpUntil([] { return false; }, 15ms);
    }
    TabStripFixture::settle();
    releaseButton();
    TabStripFixture::settle();
}

TEST_F(TabStripTest, DraggingChipsReordersAndKeepsTheActiveTab) {
    tabs.addTab();
    tabs.addTab();
    tabs.setTitle("tab-0", "A");
    tabs.setTitle("tab-1", "B");
    tabs.setTitle("tab-2", "C");
    tabs.activate("tab-1");
    settle();

    // An inactive chip past the active one, to the end.
    const int width = chip("tab-0").get_width();
    dragBy(*this, chip("tab-0"), 2 * width + 20);
    ASSERT_TRUE(waitFor([&] { return ids() == std::vector<std::string>{"tab-1", "tab-2", "tab-0"}; }));
    EXPECT_EQ(activeId(), "tab-1");

    // The active chip one place to the right.
    dragBy(*this, chip("tab-1"), width + 20);
    ASSERT_TRUE(waitFor([&] { return ids() == std::vector<std::string>{"tab-2", "tab-1", "tab-0"}; }));
    EXPECT_EQ(activeId(), "tab-1");
    EXPECT_TRUE(chip("tab-1").isActive());

    // Back to the front.
    dragBy(*this, chip("tab-0"), -2 * width - 20);
    ASSERT_TRUE(waitFor([&] { return ids() == std::vector<std::string>{"tab-0", "tab-2", "tab-1"}; }));
    EXPECT_EQ(activeId(), "tab-1");
}

TEST_F(TabStripTest, ASmallMoveIsATapNotADrag) {
    tabs.addTab();
    settle();
    dragBy(*this, chip("tab-0"), 3);
    ASSERT_TRUE(waitFor([&] { return activeId() == "tab-0"; }));
    EXPECT_EQ(ids(), (std::vector<std::string>{"tab-0", "tab-1"}));
}

// The wheel uses X buttons 4 and 5, which reach GTK as discrete scroll events.
TEST_F(TabStripTest, WheelScrollsTheChipRowAndStopsAtBothEnds) {
    auto adjustment = strip->chipScroller().get_hadjustment();
    const auto overChips = centerOf(chip("tab-0"));
    wheelNotch(overChips, true);
    settle();
    EXPECT_EQ(adjustment->get_value(), 0);  // nothing to scroll

    for (int i = 0; i < 12; ++i) tabs.addTabWithUrl("https://h.test/t/" + std::to_string(i));
    ASSERT_TRUE(waitFor([&] { return adjustment->get_upper() > adjustment->get_page_size() + 200; }));
    const double end = adjustment->get_upper() - adjustment->get_page_size();
    adjustment->set_value(0);

    wheelNotch(overChips, true);
    ASSERT_TRUE(waitFor([&] { return adjustment->get_value() > 0; }));
    const double step = adjustment->get_value();
    EXPECT_LT(step, end);
    for (int i = 0; i < 100 && adjustment->get_value() < end; ++i) {
        const double before = adjustment->get_value();
        wheelNotch(overChips, true);
        ASSERT_TRUE(waitFor([&] { return adjustment->get_value() != before; }));
    }
    EXPECT_EQ(adjustment->get_value(), end);
    wheelNotch(overChips, true);
    settle();
    EXPECT_EQ(adjustment->get_value(), end);

    for (int i = 0; i < 100 && adjustment->get_value() > 0; ++i) {
        const double before = adjustment->get_value();
        wheelNotch(overChips, false);
        ASSERT_TRUE(waitFor([&] { return adjustment->get_value() != before; }));
    }
    EXPECT_EQ(adjustment->get_value(), 0);
    wheelNotch(overChips, false);
    settle();
    EXPECT_EQ(adjustment->get_value(), 0);
}

TEST_F(TabStripTest, WindowsBarHasCaptionButtonsThatFollowMaximized) {
    EXPECT_EQ(byTooltip("Minimize"), nullptr);
    tabs.addTab();
    auto* chipBefore = strip->chipFor("tab-0");
    strip->setShowWindowControls(true);
    ASSERT_TRUE(waitFor([&] { return byTooltip("Minimize") && byTooltip("Minimize")->get_width() > 0; }));
    EXPECT_EQ(strip->chipFor("tab-0"), chipBefore);  // the chips carry over
    EXPECT_TRUE(pill->get_mapped());                  // and so does the page's widget
    EXPECT_EQ(strip->get_height(), TabStrip::height);
    EXPECT_EQ(chip("tab-0").get_height(), 38 - 14);

    auto* minimize = byTooltip("Minimize");
    auto* maximize = byTooltip("Maximize");
    auto* close = byTooltip("Close");
    ASSERT_TRUE(minimize && maximize && close);
    for (auto* button : {minimize, maximize, close}) {
        EXPECT_EQ(button->get_width(), 46);
        EXPECT_EQ(button->get_height(), 48);
    }
    // Right-aligned in the strip, in this order.
    const auto right = screenPointOf(*strip, strip->get_width(), 0).x;
    EXPECT_EQ(screenPointOf(*close, close->get_width(), 0).x, right);
    EXPECT_EQ(screenPointOf(*maximize, maximize->get_width(), 0).x, screenPointOf(*close, 0, 0).x);
    EXPECT_EQ(screenPointOf(*minimize, minimize->get_width(), 0).x, screenPointOf(*maximize, 0, 0).x);
    EXPECT_EQ(minimize->get_parent()->get_parent()->get_width(), WindowControls::width);

    click(*minimize);
    click(*maximize);
    click(*close);
    EXPECT_EQ(minimizes, 1);
    EXPECT_EQ(maximizeRestores, 1);
    EXPECT_EQ(closes, 1);

    maximized.set(true);
    settle();
    EXPECT_EQ(byTooltip("Maximize"), nullptr);
    ASSERT_NE(byTooltip("Restore"), nullptr);
    click(*byTooltip("Restore"));
    EXPECT_EQ(maximizeRestores, 2);
    maximized.set(false);
    settle();
    EXPECT_NE(byTooltip("Maximize"), nullptr);
    EXPECT_EQ(byTooltip("Restore"), nullptr);
}

TEST_F(TabStripTest, NewTabFollowsTheLastChipInTheWindowsBar) {
    strip->setShowWindowControls(true);
    settle();
    auto* add = byTooltip(TabStrip::newTabTooltip);
    ASSERT_NE(add, nullptr);
    const auto chipEnd = [&](const std::string& id) {
        auto& c = chip(id);
        return screenPointOf(c, c.get_width(), 0).x + 3;  // its right gap
    };
    EXPECT_EQ(screenPointOf(*add, 0, 0).x, chipEnd("tab-0") + 4);
    tabs.addTab();
    settle();
    EXPECT_EQ(screenPointOf(*add, 0, 0).x, chipEnd("tab-1") + 4);

    // Once the chips fill the middle area the row scrolls and New tab stays at its end.
    for (int i = 0; i < 10; ++i) tabs.addTab();
    settle();
    auto& scroller = strip->chipScroller();
    EXPECT_GT(scroller.get_hadjustment()->get_upper(), scroller.get_hadjustment()->get_page_size());
    auto* trailingSlot = pill->get_parent();
    EXPECT_EQ(screenPointOf(*add, add->get_width(), 0).x + 4 + 6, screenPointOf(*trailingSlot, 0, 0).x);
}

TEST_F(TabStripTest, PressingWhereNoControlIsMovesTheWindow) {
    tabs.addTab();
    settle();
    // Default bar: the region at the right end only.
    click(chip("tab-0"));
    EXPECT_EQ(drags, 0);
    clickAt(screenPointOf(*strip, strip->get_width() - 70, 24));
    ASSERT_TRUE(waitFor([&] { return drags == 1; }));
    clickAt(screenPointOf(*strip, strip->get_width() - 70, 24), 3);  // any button
    ASSERT_TRUE(waitFor([&] { return drags == 2; }));

    strip->setShowWindowControls(true);
    settle();
    drags = 0;
    auto& first = chip("tab-0");
    auto* add = byTooltip(TabStrip::newTabTooltip);
    ASSERT_NE(add, nullptr);
    const std::vector<std::pair<const char*, ScreenPoint>> noDrag{
        {"chip", centerOf(first)},
        {"gap between chips", screenPointOf(first, first.get_width() + 2, first.get_height() / 2.0)},
        {"New tab", centerOf(*add)},
        {"Back", centerOf(*byTooltip(TabStrip::backTooltip))},
    };
    for (const auto& [where, point] : noDrag) {
        clickAt(point);
        settle();
        EXPECT_EQ(drags, 0) << where;
    }
    const std::vector<std::pair<const char*, ScreenPoint>> drag{
        {"after New tab", screenPointOf(*add, add->get_width() + 40, add->get_height() / 2.0)},
        {"left edge", screenPointOf(*strip, 3, 24)},
        {"above the chip row", {centerOf(first).x, screenPointOf(*strip, 0, 2).y}},
        {"margin of New tab", screenPointOf(*add, add->get_width() + 2, add->get_height() / 2.0)},
    };
    int expected = 0;
    for (const auto& [where, point] : drag) {
        clickAt(point);
        ++expected;
        EXPECT_TRUE(waitFor([&] { return drags == expected; })) << where;
    }
}

TEST_F(TabStripTest, CloseCaptionButtonTurnsRedWithAWhiteGlyphOnHover) {
    strip->setShowWindowControls(true);
    settle();
    auto* close = byTooltip("Close");
    auto* minimize = byTooltip("Minimize");
    ASSERT_TRUE(close && minimize);
    const auto corner = [](Gtk::Widget& w) { return screenPointOf(w, 3, 3); };
    const auto glyphColor = [](Gtk::Widget& button) { return button.get_first_child()->get_style_context()->get_color(); };
    const std::uint32_t surface = screenPixel(corner(*close));

    movePointer(centerOf(*close));
    ASSERT_TRUE(waitFor([&] { return screenPixel(corner(*close)) == 0xC42B1C; }));
    EXPECT_EQ(glyphColor(*close), Gdk::RGBA("#ffffff"));

    movePointer(centerOf(*minimize));
    ASSERT_TRUE(waitFor([&] { return screenPixel(corner(*close)) == surface; }));
    ASSERT_TRUE(waitFor([&] { return screenPixel(corner(*minimize)) != surface; }));
    EXPECT_NE(glyphColor(*minimize), Gdk::RGBA("#ffffff"));
}

}  // namespace
}  // namespace zephra::app
