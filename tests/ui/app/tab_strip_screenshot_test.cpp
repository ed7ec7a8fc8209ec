// Screenshots of the strip for looking at, not for asserting: four tabs, one of them a
// Spec page with its callout open, in both themes and both bars. Run on demand with
//   app_ui_tests --gtest_also_run_disabled_tests --gtest_filter='*Screenshot*'
// PNGs go to $ZEPHRA_SCREENSHOT_DIR (default /tmp).
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/ui/app/tab_strip_fixture.h"

namespace zephra::app {
namespace {

using namespace zephra::testing;

struct Shot {
    ThemeMode mode;
    bool windowsBar;
    bool maximized;
    bool copied;
    const char* name;
};

void shoot(const Shot& shot) {
    TabStripFixture f(shot.mode, 1100);
    f.tabs.setTitle("tab-0", "Zephra home");
    f.tabs.addTabWithUrl("https://h.test/team/project/specs/42?tab=plan");
    f.tabs.setTitle("tab-1", "Spec 42: a much longer title that does not fit in one chip");
    f.tabs.addTab();
    f.tabs.addTab();
    f.tabs.setTitle("tab-3", "Settings");
    f.tabs.activate("tab-0");
    f.tabs.setCanGoBack("tab-0", true);
    f.strip->setShowWindowControls(shot.windowsBar);
    f.maximized.set(shot.maximized);
    TabStripFixture::settle();
    movePointer(f.centerOf(f.chip("tab-1")));
    pumpUntil([&] { return f.chip("tab-1").callout().get_mapped(); }, std::chrono::seconds(5));
    if (shot.copied) {
        movePointer(f.centerOf(f.chip("tab-1").callout()));
        TabStripFixture::settle();
        clickAt(f.centerOf(f.chip("tab-1").callout()));
        pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    }
    pumpUntil([] { return false; }, std::chrono::milliseconds(300));

    const char* dir = std::getenv("ZEPHRA_SCREENSHOT_DIR");
    const auto origin = screenPointOf(*f.strip, 0, 0);
    const std::string path = std::string(dir ? dir : "/tmp") + "/" + shot.name + ".png";
    const std::string command = "import -window root -crop " + std::to_string(f.window.get_width()) + "x220+" +
                                std::to_string(origin.x) + "+" + std::to_string(origin.y) + " " + path;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(TabStripScreenshot, DISABLED_LightAndDark) {
    for (const auto& shot : {Shot{ThemeMode::light, false, false, false, "tab_strip_light_default"},
                             Shot{ThemeMode::light, true, false, true, "tab_strip_light_windows_copied"},
                             Shot{ThemeMode::dark, false, false, false, "tab_strip_dark_default"},
                             Shot{ThemeMode::dark, true, true, false, "tab_strip_dark_windows_maximized"}}) {
        shoot(shot);
    }
}

}  // namespace
}  // namespace zephra::app
