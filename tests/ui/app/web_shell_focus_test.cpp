// Where the keyboard goes in the window: to the page on screen, except while a dialog
// holds it.
#include <gtest/gtest.h>

#include "app/dialogs/server_base_dialog.h"
#include "tests/support/widget_lookup.h"
#include "tests/ui/app/shell_fixture.h"

namespace zephra::app {
namespace {

using namespace zephra::testing;

TEST(WebShellFocus, KeysGoToThePageOnScreenAndBackAfterADialog) {
    ShellFixture f;
    ASSERT_EQ(f.views.views.size(), 1u);
    EXPECT_TRUE(pumpUntil([&] { return f.focus() && f.focus() == f.viewOf(0); })) << "the first page does not have the keys";

    f.page->tabs().addTab();
    EXPECT_TRUE(pumpUntil([&] { return f.views.views.size() == 2 && f.focus() && f.focus() == f.viewOf(1); }))
        << "the new tab's page does not have the keys";

    // A dialog keeps the keys while tabs change behind it; closing it gives them back.
    auto dialog = showServerBaseDialog(f.navigator, f.config());
    pumpUntil([&] { return findByType<ServerBaseDialog>(f.window) != nullptr; });
    EXPECT_TRUE(f.navigator.modalOpen());
    auto* field = &findByType<ServerBaseDialog>(f.window)->field();
    ASSERT_TRUE(pumpUntil([&] { return f.focusIn(field); }));
    f.page->tabs().activate(f.page->tabs().tabs()[0]->id);
    pumpPending();
    EXPECT_TRUE(f.focusIn(field)) << "the dialog lost the keys";

    findButton(f.window, "Cancel")->activate();
    ASSERT_TRUE(pumpUntil([&] { return dialog.done(); }));
    EXPECT_FALSE(f.navigator.modalOpen());
    // The page that had the keys went to the background meanwhile: the one on screen gets them.
    EXPECT_TRUE(pumpUntil([&] { return f.focusIn(f.viewOf(0)); }));

    // Otherwise they go back to where they were: here the strip's "New tab" button.
    auto* newTab = findWidget(f.page->strip(), [](Gtk::Widget& w) {
        return dynamic_cast<Gtk::Button*>(&w) && w.get_tooltip_text() == "New tab";
    });
    ASSERT_NE(newTab, nullptr);
    ASSERT_TRUE(newTab->grab_focus());
    auto again = showServerBaseDialog(f.navigator, f.config());
    ASSERT_TRUE(pumpUntil([&] { return f.focusIn(&findByType<ServerBaseDialog>(f.window)->field()); }));
    findButton(f.window, "Cancel")->activate();
    ASSERT_TRUE(pumpUntil([&] { return again.done(); }));
    EXPECT_EQ(f.focus(), newTab);
}

plugins::web_view::ScriptDialog confirmQuestion(std::optional<bool>& answer) {
    plugins::web_view::ScriptDialog question;
    question.kind = plugins::web_view::ScriptDialog::Kind::confirm;
    question.message = "Discard the draft?";
    question.pageUrl = "https://prod.test/specs/1/edit";
    question.answer = [&answer](bool accepted, const std::string&) { answer = accepted; };
    return question;
}

// A background page's question waits over its own tab: the window, the strip and the other
// tabs stay usable, the question stays with its tab, and goes when the tab is closed.
TEST(WebShellQuestions, AQuestionCoversOnlyItsTabAndGoesWithIt) {
    ShellFixture f;
    f.page->tabs().addTab();
    ASSERT_TRUE(pumpUntil([&] { return f.views.views.size() == 2; }));
    const std::string asking = f.page->tabs().tabs()[0]->id;
    const std::string other = f.page->tabs().tabs()[1]->id;
    ASSERT_EQ(f.page->tabs().activeTab()->id, other);

    std::optional<bool> answer;
    auto question = confirmQuestion(answer);
    auto& view = *f.views.views[0];
    ASSERT_TRUE(view.events.onScriptDialog(view, question));
    question.answer = nullptr;  // the card holds the only way to answer now
    Gtk::Overlay* area = f.page->webViewHost()->pageAreaOf(asking);
    ASSERT_NE(area, nullptr);
    EXPECT_NE(findLabel(*area, "Discard the draft?"), nullptr);
    EXPECT_NE(findLabel(*area, "prod.test says"), nullptr);
    EXPECT_EQ(f.page->tabs().activeTab()->id, other) << "the question took the window";
    EXPECT_FALSE(f.navigator.modalOpen()) << "the window's shortcuts wait for window dialogs";
    EXPECT_TRUE(pumpUntil([&] { return f.focus() == f.viewOf(1); })) << "the tab on screen lost the keys";

    // Away and back: the question is still there and has the keys.
    f.page->tabs().activate(asking);
    ASSERT_TRUE(pumpUntil([&] { return f.focus() && f.focus()->is_ancestor(*area) && f.focus() != f.viewOf(0); }));
    f.page->tabs().activate(other);
    EXPECT_NE(findLabel(*area, "Discard the draft?"), nullptr);
    EXPECT_FALSE(answer);

    f.page->tabs().closeTab(asking);
    EXPECT_TRUE(pumpUntil([&] { return !findLabel(f.window, "Discard the draft?"); }));
    EXPECT_EQ(answer, std::optional<bool>(false));
}

// for (;;) alert(1): from the third question in a row the card offers to stop them; after
// that the page gets its answers at once until it loads another document.
TEST(WebShellQuestions, APageThatKeepsAskingCanBeStopped) {
    ShellFixture f;
    auto& view = *f.views.views[0];
    const std::string tab = f.page->tabs().activeTab()->id;
    Gtk::Overlay* area = f.page->webViewHost()->pageAreaOf(tab);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        std::optional<bool> answer;
        auto question = confirmQuestion(answer);
        ASSERT_TRUE(view.events.onScriptDialog(view, question));
        ASSERT_NE(findLabel(*area, "Discard the draft?"), nullptr);
        Gtk::Button* stop = findButton(*area, stopDialogsLabel);
        EXPECT_EQ(stop != nullptr, round == 3);
        (stop ? stop : findButton(*area, "OK"))->activate();
        EXPECT_TRUE(pumpUntil([&] { return !findLabel(*area, "Discard the draft?"); }));
        EXPECT_EQ(answer, std::optional<bool>(round < 3));
    }
    std::optional<bool> answer;
    auto question = confirmQuestion(answer);
    ASSERT_TRUE(view.events.onScriptDialog(view, question));
    EXPECT_EQ(answer, std::optional<bool>(false)) << "a stopped page's question was not answered at once";
    EXPECT_EQ(findLabel(*area, "Discard the draft?"), nullptr);

    view.finishLoad("https://prod.test/specs/2");
    answer.reset();
    auto later = confirmQuestion(answer);
    ASSERT_TRUE(view.events.onScriptDialog(view, later));
    EXPECT_NE(findLabel(*area, "Discard the draft?"), nullptr);
    EXPECT_EQ(findButton(*area, stopDialogsLabel), nullptr);
    EXPECT_FALSE(answer);
}

}  // namespace
}  // namespace zephra::app
