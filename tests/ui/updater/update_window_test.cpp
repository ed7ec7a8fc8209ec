// What the update window shows once a downloaded update is refused: the reason, in place of
// the download's progress and its Cancel, and one button that closes the window.
#include <gtest/gtest.h>
#include <gtkmm/progressbar.h>

#include "plugins/updater/update_window.h"
#include "tests/support/widget_lookup.h"

namespace zephra::testing {
namespace {

using plugins::updater::UpdateWindow;

TEST(UpdateWindowTest, ARefusedDownloadShowsItsReasonInPlaceOfTheProgress) {
    bool cancelled = false;
    plugins::updater::UpdateWindowActions actions;
    actions.cancelDownload = [&] { cancelled = true; };
    UpdateWindow window("1.1.0+6", actions);
    window.showDownloading(3 << 20, 7 << 20);
    ASSERT_TRUE(findByType<Gtk::ProgressBar>(window));
    ASSERT_TRUE(findButton(window, "Cancel"));

    const std::string reason = "The update is version 1.0.0+3, not the offered 1.2.0+7.";
    window.showRefused(reason);
    EXPECT_TRUE(window.get_visible());
    EXPECT_TRUE(findLabel(window, "The update was not installed"));
    EXPECT_TRUE(findLabel(window, reason + " The download has been deleted.")) << "the reason is not shown";
    EXPECT_FALSE(findByType<Gtk::ProgressBar>(window)) << "the refused download still shows its progress";
    EXPECT_FALSE(findButton(window, "Cancel"));

    Gtk::Button* close = findButton(window, "Close");
    ASSERT_TRUE(close);
    g_signal_emit_by_name(close->gobj(), "clicked");  // as a click does; activate() clicks a quarter second later
    EXPECT_FALSE(window.get_visible());
    EXPECT_FALSE(cancelled);
}

}  // namespace
}  // namespace zephra::testing
