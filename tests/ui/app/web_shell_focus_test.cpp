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

// A page's question shows its tab, and goes with the tab when the tab is closed.
TEST(WebShellQuestions, AskingShowsTheTabAndAClosedTabTakesItsQuestionAlong) {
    ShellFixture f;
    f.page->tabs().addTab();
    ASSERT_TRUE(pumpUntil([&] { return f.views.views.size() == 2; }));
    const std::string asking = f.page->tabs().tabs()[0]->id;
    ASSERT_NE(f.page->tabs().activeTab()->id, asking);

    std::optional<bool> answer;
    plugins::web_view::ScriptDialog question;
    question.kind = plugins::web_view::ScriptDialog::Kind::confirm;
    question.message = "Discard the draft?";
    question.pageUrl = "https://prod.test/specs/1/edit";
    question.answer = [&](bool accepted, const std::string&) { answer = accepted; };
    auto& view = *f.views.views[0];
    ASSERT_TRUE(view.events.onScriptDialog(view, question));
    question.answer = nullptr;  // the card holds the only way to answer now
    EXPECT_EQ(f.page->tabs().activeTab()->id, asking);
    ASSERT_TRUE(pumpUntil([&] { return findLabel(f.window, "Discard the draft?") != nullptr; }));
    EXPECT_NE(findLabel(f.window, "prod.test says"), nullptr);
    EXPECT_FALSE(answer);

    f.page->tabs().closeTab(asking);
    EXPECT_TRUE(pumpUntil([&] { return !findLabel(f.window, "Discard the draft?") && !f.navigator.modalOpen(); }));
    EXPECT_EQ(answer, std::optional<bool>(false));
}

}  // namespace
}  // namespace zephra::app
