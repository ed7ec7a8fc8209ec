// What a user does with the page in front of them, with real keys on the real program:
// reload, zoom that outlives a restart, find, and moving a tab from the keyboard.
#include <X11/keysym.h>

#include "tests/e2e/program_fixture.h"
#include "tests/support/program_window.h"

namespace zephra::testing {
namespace {

constexpr const char* windowTitle = "Zephra AI";

struct PageToolsTest : ProgramTest {
    static devserver::ResultsLog::Match readingLoad(int loads) {
        return [loads](const Json& r) { return r.value("page", "") == "reading" && r.value("loads", 0) == loads; };
    }
    // A report of the reading page whose width in CSS pixels is below `width`.
    static devserver::ResultsLog::Match readingNarrowerThan(double width) {
        return [width](const Json& r) { return r.value("page", "") == "reading" && r.value("innerWidth", 1e9) < width; };
    }
    Json storedPreferences() {
        std::ifstream stored(profile.root() + "/config/zephra-ai/preferences.json");
        return Json::parse(stored, nullptr, false);
    }
    // The colours inside the first and second chip, left of their titles (the chips start
    // after Back): the active one differs.
    static std::pair<std::optional<std::uint32_t>, std::optional<std::uint32_t>> chipColours(ProgramWindow& window) {
        constexpr int firstChipX = 62, secondChipX = 188, chipTop = 29;
        return {window.pixelAt(firstChipX, chipTop), window.pixelAt(secondChipX, chipTop)};
    }
    static bool twoChipsShown(ProgramWindow& window) {
        const auto [first, second] = chipColours(window);
        return first && second && *first != *second;
    }
    // Ctrl+T, then the new tab's page loaded and its chip in the strip beside the first.
    ::testing::AssertionResult openASecondTab(ProgramWindow& window) {
        window.pressKeys({XK_Control_L}, XK_t);
        const std::string loaded = "[wv] loadStop: " + base() + "/specs\n";
        if (!ChildProcess::pumpUntil([&] { return countOf(client->stderrText(), loaded) >= 2; }))
            return ::testing::AssertionFailure() << "the second tab's page did not load";
        if (!ChildProcess::pumpUntil([&] { return twoChipsShown(window); })) return ::testing::AssertionFailure() << "no second chip";
        return ::testing::AssertionSuccess();
    }
};

// F5 and Ctrl+Shift+R both fetch the page from the server again.
TEST_F(PageToolsTest, ReloadKeysFetchThePageAgain) {
    seedBaseUrl(baseVia(server, "/reading"));
    startClient();
    ASSERT_TRUE(awaitResult(server, readingLoad(1)));
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());

    window.pressKeys({}, XK_F5);
    EXPECT_TRUE(awaitResult(server, readingLoad(2))) << "F5 did not reload";
    window.pressKeys({XK_Control_L, XK_Shift_L}, XK_r);
    EXPECT_TRUE(awaitResult(server, readingLoad(3))) << "Ctrl+Shift+R did not reload";
}

// Two steps in are 120 %: the page gets narrower in CSS pixels, the level is stored for
// the server's origin, and the next start shows the page at that level from its first load.
TEST_F(PageToolsTest, ZoomLevelIsKeptForTheOriginAcrossARestart) {
    const std::string viaBase = baseVia(server, "/reading");
    seedBaseUrl(viaBase);
    startClient();
    const auto first = awaitResult(server, readingLoad(1));
    ASSERT_TRUE(first);
    const double fullWidth = first->value("innerWidth", 0.0);
    ASSERT_GT(fullWidth, 0);
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());

    window.pressKeys({XK_Control_L}, XK_equal);
    ASSERT_TRUE(awaitResult(server, readingNarrowerThan(fullWidth - 1))) << "the first Ctrl+Plus did not zoom";
    window.pressKeys({XK_Control_L}, XK_equal);
    ASSERT_TRUE(awaitResult(server, readingNarrowerThan(fullWidth / 1.15))) << "the second Ctrl+Plus did not zoom";
    const Json stored = storedPreferences();
    ASSERT_TRUE(stored.contains("zephra.page_zoom")) << stored.dump();
    EXPECT_DOUBLE_EQ(stored["zephra.page_zoom"].value(base(), 0.0), 1.2) << stored.dump();
    EXPECT_EQ(stored.value("zephra.server_base_url", ""), viaBase) << "the base URL entry changed";

    stopClient();
    server.results().clear();
    startClient();
    const auto again = awaitResult(server, [](const Json& r) { return r.value("page", "") == "reading"; });
    ASSERT_TRUE(again);
    EXPECT_NEAR(again->value("innerWidth", 0.0), fullWidth / 1.2, 2.0) << "the first load after the restart was not at 120 %";
}

// Ctrl+F, the word, and the bar counts the page's three matches; Enter steps to the next.
TEST_F(PageToolsTest, FindCountsTheMatchesOfAWord) {
    seedBaseUrl(baseVia(server, "/reading"));
    startClient();
    ASSERT_TRUE(awaitResult(server, readingLoad(1)));
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());

    window.pressKeys({XK_Control_L}, XK_f);
    ASSERT_TRUE(awaitLog("[find] the bar is open"));
    window.typeText("lantern");
    EXPECT_TRUE(awaitLog("[find] 1 of 3\n"));
    window.pressKeys({}, XK_Return);
    EXPECT_TRUE(awaitLog("[find] 2 of 3\n"));
    window.pressKeys({XK_Shift_L}, XK_Return);
    window.pressKeys({XK_Shift_L}, XK_Return);
    EXPECT_TRUE(awaitLog("[find] 3 of 3\n")) << "Shift+Enter did not step back around the end";
}

// With the second of two tabs active, Ctrl+Shift+PageUp puts it first: the active chip's
// colour moves to the first place in the strip.
TEST_F(PageToolsTest, CtrlShiftPageUpMovesTheActiveTabLeft) {
    seedBaseUrl(base());
    startClient();
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/specs\n"));
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    const auto chips = [&] { return chipColours(window); };
    ASSERT_TRUE(openASecondTab(window));
    const auto [firstBefore, secondBefore] = chips();

    window.pressKeys({XK_Control_L, XK_Shift_L}, XK_Page_Up);
    EXPECT_TRUE(ChildProcess::pumpUntil([&] { return chips() == std::pair{secondBefore, firstBefore}; }))
        << "the active chip did not move to the first place";
}

// GtkWindow binds Ctrl+Tab to moving the focus, and the page would take the keys too: the
// tab keys must reach the tab strip first.
TEST_F(PageToolsTest, CtrlTabAndCtrlShiftTabSwitchTabsWhileThePageHasTheFocus) {
    seedBaseUrl(base());
    startClient();
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/specs\n"));
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    const auto chips = [&] { return chipColours(window); };
    ASSERT_TRUE(openASecondTab(window));
    const auto [firstWhileSecondShown, secondWhileShown] = chips();
    window.click(window.size().width / 2, window.size().height / 2);  // the page has the focus

    window.pressKeys({XK_Control_L}, XK_Tab);
    EXPECT_TRUE(ChildProcess::pumpUntil([&] { return chips() == std::pair{secondWhileShown, firstWhileSecondShown}; }))
        << "Ctrl+Tab did not show the first tab";
    window.pressKeys({XK_Control_L, XK_Shift_L}, XK_Tab);
    EXPECT_TRUE(ChildProcess::pumpUntil([&] { return chips() == std::pair{firstWhileSecondShown, secondWhileShown}; }))
        << "Ctrl+Shift+Tab did not go back to the second tab";
}

}  // namespace
}  // namespace zephra::testing
