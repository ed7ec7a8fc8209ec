#include "app/dialogs/server_base_dialog.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "app/settings/build_settings.h"
#include "tests/support/widget_lookup.h"
#include "tests/support/x11_input.h"
#include "tests/ui/app/root_fixture.h"

namespace zephra::app {
namespace {

using namespace zephra::testing;

struct DialogTest : ::testing::Test {
    RootFixture f;
    // This stays empty until open() runs, and it holds the task so closed() and TearDown can ask
    // whether it finished.
    std::optional<Task<void>> dialog;

    // A dialog a test left open is dismissed as a user would, so its task ends.
    void TearDown() override {
        // There is nothing to dismiss when no dialog was opened or its task already finished.
        if (!dialog || dialog->done()) return;
        if (auto* d = findByType<ServerBaseDialog>(*f.root)) findButton(*d, "Cancel")->activate();
        EXPECT_TRUE(closed());
    }

    ServerBaseDialog& open() {
        dialog.emplace(showServerBaseDialog(f.navigator, *f.config));
        pumpPending();
        auto* d = findByType<ServerBaseDialog>(*f.root);
        EXPECT_NE(d, nullptr);
        // Waiting for a width makes the later screen-coordinate clicks land on a laid-out dialog.
        pumpUntil([&] { return d->get_mapped() && d->get_width() > 0; });
        return *d;
    }
    bool closed() {
        return pumpUntil([&] { return dialog->done() && !findByType<ServerBaseDialog>(*f.root); });
    }
    // These are the raw prefs file contents, compared whole so a test can show that Cancel wrote
    // nothing.
    std::string stored() { return readFile(f.prefsPath); }
    // A real pointer click in the middle of the widget.
    void click(Gtk::Widget& w) {
        pumpUntil([&] { return w.get_mapped() && w.get_width() > 0; });
        auto p = screenPointOf(w, w.get_width() / 2.0, w.get_height() / 2.0);
        clickAt(p);
        // A condition that never holds makes pumpUntil simply run the loop for 50 ms, letting the
        // click's handlers finish before the test checks.
        pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    }
};

TEST_F(DialogTest, ShowsTheCurrentValueWithTheProductionHint) {
    auto& d = open();
    EXPECT_EQ(d.field().get_text(), "https://prod.test");
    EXPECT_EQ(d.field().get_placeholder_text(), settings::productionBaseUrl);
    for (const char* text : {"Production", "Staging", "Cancel", "Save"}) EXPECT_NE(findButton(d, text), nullptr) << text;
    EXPECT_NE(findLabel(d, "Server base URL"), nullptr);
}

TEST_F(DialogTest, PresetThenCancelChangesNothing) {
    auto& d = open();
    const auto before = stored();
    click(*findButton(d, "Staging"));
    EXPECT_EQ(d.field().get_text(), settings::stagingBaseUrl);
    click(*findButton(d, "Production"));
    EXPECT_EQ(d.field().get_text(), settings::productionBaseUrl);
    click(*findButton(d, "Cancel"));
    EXPECT_TRUE(closed());
    EXPECT_EQ(f.config->baseUrl(), "https://prod.test");
    EXPECT_EQ(stored(), before);
}

TEST_F(DialogTest, SaveStoresTheValueAndCloses) {
    auto& d = open();
    click(*findButton(d, "Staging"));
    click(*findButton(d, "Save"));
    EXPECT_TRUE(closed());
    EXPECT_EQ(f.config->baseUrl(), settings::stagingBaseUrl);
    EXPECT_NE(stored().find(settings::stagingBaseUrl), std::string::npos);
}

TEST_F(DialogTest, EnterInTheFieldSaves) {
    auto& d = open();
    // The surrounding spaces are there on purpose, because the stored value is expected to be
    // trimmed.
    d.field().set_text("  https://typed.test  ");
    click(d.field());  // focus it like a user would
    pressKey(XK_Return);
    EXPECT_TRUE(closed());
    EXPECT_EQ(f.config->baseUrl(), "https://typed.test");
}

TEST_F(DialogTest, BlankTextClosesWithoutChange) {
    auto& d = open();
    // Text of only spaces trims to empty, which Save treats as closing without a change.
    d.field().set_text("   ");
    click(*findButton(d, "Save"));
    EXPECT_TRUE(closed());
    EXPECT_EQ(f.config->baseUrl(), "https://prod.test");
}

TEST_F(DialogTest, ClickOutsideAndEscapeDismissWithoutChange) {
    {
        auto& d = open();
        d.field().set_text("https://never.test");
        clickAt(screenPointOf(*f.root, 5, 5));
        EXPECT_TRUE(closed());
    }
    {
        auto& d = open();
        d.field().set_text("https://never.test");
        // Point (30,10) lies in the dialog itself, and a click there must not dismiss it.
        clickAt(screenPointOf(d, 30, 10));  // inside the card: stays
        pumpPending();
        EXPECT_NE(findByType<ServerBaseDialog>(*f.root), nullptr);
        pressKey(XK_Escape);
        EXPECT_TRUE(closed());
    }
    EXPECT_EQ(f.config->baseUrl(), "https://prod.test");
}

TEST_F(DialogTest, NotMountedRootCompletesAtOnce) {
    // This navigator was never mounted in a window, so the task is expected to finish at once with
    // no dialog shown.
    RootNavigator detached;
    auto task = showServerBaseDialog(detached, *f.config);
    EXPECT_TRUE(task.done());
}

}  // namespace
}  // namespace zephra::app
