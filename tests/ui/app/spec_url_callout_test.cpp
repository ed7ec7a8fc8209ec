/*
 * Tests the callout that appears under a tab chip whose address is a spec page and copies that
 * address when clicked. The fixture adds a second tab at specUrl but keeps the first tab active,
 * then drives the strip with synthetic pointer moves and clicks. Delays are run through
 * scheduler.advance, so the hide and confirmation timers fire exactly when a test chooses. The
 * tests cover the card's placement as chips resize and the strip scrolls, copying from the callout
 * or its chip, the confirmation reverting, hiding after the pointer leaves, and timers being
 * dropped when the tab closes.
 */
#include "app/tab_strip/spec_url_callout.h"

#include <gdkmm/clipboard.h>
#include <gtest/gtest.h>
#include <gtkmm/adjustment.h>

#include "tests/ui/app/tab_strip_fixture.h"

namespace zephra::app {
namespace {

using namespace zephra::testing;
using namespace std::chrono_literals;

// The query and fragment let the copy tests show that the whole address reaches the clipboard, not
// only its path.
constexpr const char* specUrl = "https://h.test/team/project/specs/42?tab=plan#top";

struct CalloutTest : ::testing::Test, TabStripFixture {
    CalloutTest() {
        tabs.addTabWithUrl(specUrl);
        tabs.setTitle("tab-1", "Spec 42");
        // The spec tab stays inactive, so a test can check whether a click switched tabs.
        tabs.activate("tab-0");
        settle();
    }
    bool waitFor(const std::function<bool()>& done) { return pumpUntil(done, 5s); }
    SpecUrlCallout& callout() { return chip("tab-1").callout(); }
    // Widget coordinates start inside the padding.
    ScreenPoint cardCorner() {
        // Subtracting the padding gives the card's outer corner. For example, with 12 px left
        // padding the point sits 12 px left of the widget origin.
        const auto padding = callout().get_style_context()->get_padding();
        return screenPointOf(callout(), -padding.get_left(), -padding.get_top());
    }
    bool showing(const char* text) {
        // The callout stays mapped while its text changes, so the label being mapped is what tells
        // invitation from confirmation.
        auto* label = findLabel(callout(), text);
        return callout().get_mapped() && label && label->get_mapped();
    }
    std::optional<std::string> readClipboard() {
        std::optional<std::string> text;
        bool done = false;
        auto clipboard = strip->get_clipboard();
        // read_text_finish throws Glib::Error when there is no text to read. The text then stays
        // nullopt and fails the comparison with specUrl.
        clipboard->read_text_async([&](Glib::RefPtr<Gio::AsyncResult>& result) {
            try {
                text = clipboard->read_text_finish(result).raw();
            } catch (const Glib::Error&) {
            }
            done = true;
        });
        pumpUntil([&] { return done; }, 5s);
        return text;
    }
    // Moves like a hand on a mouse: a few steps, each one reported.
    void glide(ScreenPoint from, ScreenPoint to) {
        const int steps = 6;
        for (int i = 1; i <= steps; ++i) {
            // Integer steps run from 1 to 6. Going from x=0 to x=60 moves through 10, 20 … 60, so
            // the last step lands exactly on the target.
            movePointer({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
            settle();
        }
    }
    void hoverSpecChip() {
        movePointer(centerOf(chip("tab-1")));
        ASSERT_TRUE(waitFor([&] { return showing(SpecUrlCallout::invitationText); }));
        // Placed on the next layout pass, under its chip.
        auto& c = chip("tab-1");
        ASSERT_TRUE(waitFor([&] {
            // The card should sit 4 px below the chip's bottom edge. The test waits because the
            // first frame may show it unplaced.
            return callout().get_mapped() && callout().get_width() > 0 && cardCorner().y == screenPointOf(c, 0, c.get_height()).y + 4;
        }));
    }
};

TEST_F(CalloutTest, HoveringAChipWithoutASpecUrlShowsNothing) {
    movePointer(centerOf(chip("tab-0")));
    settle();
    // tab-0 keeps a non-spec address, so neither chip shows a callout.
    EXPECT_FALSE(chip("tab-0").callout().get_visible());
    EXPECT_FALSE(callout().get_visible());
}

TEST_F(CalloutTest, SitsUnderTheChipAndFollowsIt) {
    hoverSpecChip();
    auto& c = chip("tab-1");
    const auto chipCorner = screenPointOf(c, 0, c.get_height());
    EXPECT_EQ(cardCorner().x, chipCorner.x);
    EXPECT_EQ(cardCorner().y, chipCorner.y + 4);
    const auto padding = callout().get_style_context()->get_padding();
    // 320 is the card's outer width, padding included.
    EXPECT_EQ(callout().get_width() + padding.get_left() + padding.get_right(), 320);
    EXPECT_NE(findLabel(callout(), specUrl), nullptr);
    EXPECT_NE(findLabel(callout(), "Click to copy this Spec\u2019s URL to paste into your coding agent"), nullptr);

    // A wider chip before it pushes it to the right.
    tabs.setTitle("tab-0", "A title long enough to widen its chip");
    // The test first waits for the chip to move, then for the card to follow. Otherwise the second
    // check could pass on the old position.
    ASSERT_TRUE(waitFor([&] { return screenPointOf(c, 0, c.get_height()).x > chipCorner.x; }));
    ASSERT_TRUE(waitFor([&] { return cardCorner().x == screenPointOf(c, 0, c.get_height()).x; }));
    tabs.setTitle("tab-0", "");
    ASSERT_TRUE(waitFor([&] { return cardCorner().x == chipCorner.x; }));

    for (int i = 0; i < 8; ++i) tabs.addTab();
    tabs.activate("tab-0");
    auto adjustment = strip->chipScroller().get_hadjustment();
    // A scroll range of more than 100 px keeps set_value(60) from being clamped.
    ASSERT_TRUE(waitFor([&] { return adjustment->get_upper() > adjustment->get_page_size() + 100; }));
    adjustment->set_value(60);
    // Scrolling the strip 60 px moves the card 60 px left along with its chip.
    ASSERT_TRUE(waitFor([&] { return cardCorner().x == chipCorner.x - 60; }));
    EXPECT_TRUE(callout().get_visible());
}

TEST_F(CalloutTest, ClickingTheCalloutCopiesTheWholeUrlAndConfirms) {
    hoverSpecChip();
    // Across the gap onto the callout: it stays.
    glide(centerOf(chip("tab-1")), centerOf(callout()));
    // A full second passes while the pointer is over the card, which proves that resting there
    // cancels hiding.
    scheduler.advance(1s);
    ASSERT_TRUE(showing(SpecUrlCallout::invitationText));

    clickAt(centerOf(callout()));
    ASSERT_TRUE(waitFor([&] { return showing(SpecUrlCallout::copiedText); }));
    EXPECT_EQ(readClipboard(), specUrl);
    EXPECT_EQ(activeId(), "tab-0");  // copying does not switch tabs

    // After 1600 ms the confirmation has reverted to the invitation.
    scheduler.advance(1600ms);
    settle();
    EXPECT_TRUE(showing(SpecUrlCallout::invitationText));
    EXPECT_FALSE(showing(SpecUrlCallout::copiedText));

    // Away from both: hidden after the delay.
    glide(centerOf(callout()), screenPointOf(*strip, 5, 200));
    settle();
    EXPECT_TRUE(callout().get_visible());
    // Leaving only starts the timer; the card is still shown until 150 ms pass.
    scheduler.advance(150ms);
    ASSERT_TRUE(waitFor([&] { return !callout().get_visible(); }));
}

TEST_F(CalloutTest, ClickingTheChipWhileItsCalloutIsOpenActivatesAndCopies) {
    hoverSpecChip();
    clickAt(centerOf(chip("tab-1")));
    ASSERT_TRUE(waitFor([&] { return showing(SpecUrlCallout::copiedText); }));
    EXPECT_EQ(activeId(), "tab-1");
    EXPECT_EQ(readClipboard(), specUrl);
}

TEST_F(CalloutTest, TheCalloutVanishesWhenItsTabLeavesTheSpecPage) {
    hoverSpecChip();
    tabs.setUrl("tab-1", "https://h.test/settings");
    ASSERT_TRUE(waitFor([&] { return !callout().get_visible(); }));
    tabs.setUrl("tab-1", specUrl);  // still hovered, still shown
    ASSERT_TRUE(waitFor([&] { return showing(SpecUrlCallout::invitationText); }));
}

TEST_F(CalloutTest, ClosingTheTabDropsTheCalloutAndItsTimers) {
    hoverSpecChip();
    movePointer(screenPointOf(*strip, 5, 200));
    settle();
    // Moving away has started the hide timer.
    ASSERT_GT(scheduler.pendingTimers(), 0u);
    tabs.closeTab("tab-1");
    // Closing the tab cancels its timers immediately, not when they would fire.
    EXPECT_EQ(scheduler.pendingTimers(), 0u);
    EXPECT_EQ(strip->chipFor("tab-1"), nullptr);
    // Advancing past every delay must not touch the removed callout.
    scheduler.advance(5s);
    settle();
}

}  // namespace
}  // namespace zephra::app
