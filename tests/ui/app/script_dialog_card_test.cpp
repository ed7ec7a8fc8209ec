/*
 * Tests the card that a page's alert, confirm, prompt and leave-page questions raise over an
 * overlay in a real window. It covers the title built from the asking page's address, the buttons
 * each kind offers, the prompt's default text and Enter, and dismissal by Escape or a click beside
 * the card. The fixture's ask() builds a question whose answer callback writes into a shared
 * Answer, shows it with askScriptDialog and finds the card. closed() then waits until the card has
 * left the overlay, and looping tests reset the Answer before each ask.
 */
#include "app/dialogs/script_dialog_card.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "tests/support/widget_lookup.h"
#include "tests/support/x11_input.h"
#include "tests/ui/app/root_fixture.h"

namespace zephra::app {
namespace {

using namespace zephra::testing;
using Kind = plugins::web_view::ScriptDialog::Kind;

// Path, query and fragment are dropped while a port and IPv6 brackets stay; addresses with no
// host, such as about:, data: or an empty string, fall back to the generic title.
TEST(ScriptDialogTitle, NamesTheHostThatAsks) {
    struct Case {
        const char* url;
        const char* title;
    } cases[] = {
        {"https://app.zephra.test/specs", "app.zephra.test says"},
        {"http://127.0.0.1:8080/settings?token=secret#x", "127.0.0.1:8080 says"},
        {"http://[::1]:8080/specs", "[::1]:8080 says"},
        {"https://[fe80::1]/", "[fe80::1] says"},
        {"about:blank", "This page says"},
        {"data:text/html,hi", "This page says"},
        {"", "This page says"},
    };
    for (const auto& c : cases) EXPECT_EQ(scriptDialogTitle(c.url), c.title) << c.url;
}

// The given flag tells whether the callback ran at all, so a refusal (accepted false) is told
// apart from no answer.
struct Answer {
    bool given = false, accepted = false;
    std::string text;
};

struct ScriptDialogTest : ::testing::Test {
    RootFixture f;
    // This runs in a member initializer so the overlay is the window's child and has a width
    // before any test asks, which lets clicks at overlay coordinates land on laid-out widgets.
    Gtk::Overlay* area = [this] {
        auto* overlay = Gtk::make_managed<Gtk::Overlay>();
        overlay->set_child(*Gtk::make_managed<Gtk::Label>("the page"));
        f.window.set_child(*overlay);
        pumpUntil([overlay] { return overlay->get_width() > 0; });
        return overlay;
    }();
    // The answer callback captures its own copy of this pointer, so it writes into the same Answer
    // however long the callback is kept.
    std::shared_ptr<Answer> answer = std::make_shared<Answer>();

    ScriptDialogCard* ask(Kind kind, const std::string& message, const std::string& defaultText = {}) {
        plugins::web_view::ScriptDialog question;
        question.kind = kind;
        question.message = message;
        question.defaultText = defaultText;
        question.pageUrl = "https://app.zephra.test/specs/1";
        auto given = answer;
        question.answer = [given](bool accepted, const std::string& text) {
            // A second call fails the test, because each question must be answered exactly once.
            EXPECT_FALSE(given->given) << "answered twice";
            *given = {true, accepted, text};
        };
        // askScriptDialog reports whether the card was shown, and pumpPending lets the card be
        // added before the lookup; a null result trips the caller's ASSERT.
        EXPECT_TRUE(askScriptDialog(*area, question));
        pumpPending();
        return findByType<ScriptDialogCard>(*area);
    }
    bool closed() {
        return pumpUntil([&] { return !findByType<ScriptDialogCard>(*area); });
    }
};

TEST_F(ScriptDialogTest, EachKindOffersItsButtonsAndAnswersOnce) {
    struct Case {
        Kind kind;
        const char* title;
        std::vector<std::string> buttons;  // present, in order
        const char* press;
        bool accepted;
    } cases[] = {
        {Kind::alert, "app.zephra.test says", {"OK"}, "OK", true},
        {Kind::confirm, "app.zephra.test says", {"Cancel", "OK"}, "OK", true},
        {Kind::confirm, "app.zephra.test says", {"Cancel", "OK"}, "Cancel", false},
        {Kind::beforeUnload, "Leave this page?", {"Stay", "Leave"}, "Leave", true},
        {Kind::beforeUnload, "Leave this page?", {"Stay", "Leave"}, "Stay", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " / " + c.press);
        *answer = {};
        // The message carries markup on purpose, because the card must show it literally and not
        // render it.
        auto* card = ask(c.kind, "<b>Overwrite</b> the file?");
        ASSERT_NE(card, nullptr);
        EXPECT_NE(findLabel(*card, c.title), nullptr);
        EXPECT_NE(findLabel(*card, "<b>Overwrite</b> the file?"), nullptr) << "the page's text is shown as written";
        for (const auto& b : c.buttons) EXPECT_NE(findButton(*card, b), nullptr) << b;
        if (c.kind == Kind::alert) {
            EXPECT_EQ(findButton(*card, "Cancel"), nullptr);
        }
        // The expected accepted value follows the button: OK and Leave accept, while Cancel and
        // Stay refuse.
        findButton(*card, c.press)->activate();
        EXPECT_TRUE(closed());
        EXPECT_TRUE(answer->given);
        EXPECT_EQ(answer->accepted, c.accepted);
    }
}

TEST_F(ScriptDialogTest, PromptStartsWithItsDefaultAndEnterAnswersTheText) {
    auto* card = ask(Kind::prompt, "Name?", "anon");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->field().get_text(), "anon");
    // Enter reaches the field only once the card is mapped and the focus lies within the field;
    // pressing earlier would send the key elsewhere.
    ASSERT_TRUE(pumpUntil([&] {
        auto* focus = f.window.get_focus();
        return card->get_mapped() && focus && focus->is_ancestor(card->field());
    })) << "the field does not have the keys";
    card->field().set_text("Ada");
    pressKey(XK_Return);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(answer->given && answer->accepted);
    EXPECT_EQ(answer->text, "Ada");
}

// Escape or a click beside the card is Cancel.
TEST_F(ScriptDialogTest, DismissingIsCancel) {
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Escape" : "click beside");
        *answer = {};
        auto* card = ask(Kind::prompt, "Name?", "anon");
        ASSERT_NE(card, nullptr);
        pumpUntil([&] { return card->get_mapped() && card->get_width() > 0; });
        if (byKey) {
            pressKey(XK_Escape);
        } else {
            // Point (5,5) of the overlay is taken as a spot beside the card.
            clickAt(screenPointOf(*area, 5, 5));
        }
        EXPECT_TRUE(closed());
        EXPECT_TRUE(answer->given);
        EXPECT_FALSE(answer->accepted);
    }
}

}  // namespace
}  // namespace zephra::app
