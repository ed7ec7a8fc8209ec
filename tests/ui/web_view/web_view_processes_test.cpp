// Web processes as the application meets them: a page whose script never returns is
// reported as not responding, and ending its process frees the view to load again.
#include "tests/ui/web_view/web_view_harness.h"

// X11 after gtkmm, whose headers clash with its macros.
#include <X11/keysym.h>
#include <gdk/x11/gdkx.h>

#include "tests/support/xtest_input.h"

namespace zephra::testing {
namespace {

using WebViewProcessesTest = WebViewTest;

TEST_F(WebViewProcessesTest, APageThatNeverReturnsIsReportedAndEndingItsProcessLetsTheViewLoadAgain) {
    server_.page("/spin", "<title>spin</title><script>"
                          "addEventListener('load', () => setTimeout(() => { for (;;) {} }, 50));"
                          "</script>");
    server_.page("/after", "<title>after</title>");
    std::vector<bool> reports;
    auto record = std::make_shared<RecordedView>();
    WebViewEvents events = recordingEvents(record);
    events.onResponsivenessChanged = [&reports](WebViewController&, bool responsive) { reports.push_back(responsive); };
    record->widget = facility().createView(server_.url("/spin"), events);
    showWidget(*record->widget);
    ASSERT_TRUE(waitForLoadStop(*record));
    // WebKit notices when the page leaves the user's input unanswered; a user would click
    // and type until it did. The window sits at the top left of the test display.
    Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    record->widget->grab_focus();
    for (int attempt = 0; attempt < 12 && reports.empty(); ++attempt) {
        fakeClick(display, 200, 200);
        fakeKeys(display, {}, XK_a);
        waitFor([&] { return !reports.empty(); }, 5);
    }
    ASSERT_FALSE(reports.empty()) << "no report of the hung page";
    EXPECT_FALSE(reports.front());
    EXPECT_FALSE(record->controller->responsive());

    record->controller->terminateWebProcess();
    record->controller->loadUrl(server_.url("/after"));
    ASSERT_TRUE(waitFor([&] { return record->controller->title() == "after"; }, 60));
    EXPECT_TRUE(record->controller->responsive());
}

}  // namespace
}  // namespace zephra::testing
