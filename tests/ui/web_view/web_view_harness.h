#pragma once
// Real WebKitGTK views in a real GTK window, pages from an in-test HTTP server, and a
// record of every event each view reported.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/window.h>
#include <webkit/webkit.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plugins/web_view/web_view.h"
#include "tests/support/test_http_server.h"

namespace zephra::testing {

using plugins::web_view::ConsoleMessage;
using plugins::web_view::CreateWindowRequest;
using plugins::web_view::HttpError;
using plugins::web_view::LoadError;
using plugins::web_view::WebViewController;
using plugins::web_view::WebViewEvents;
using plugins::web_view::WebViewFacility;

// The facility every test shares, as the host would create it once per process.
WebViewFacility& facility();

// Turns the GLib main context until `done` holds; gives up after `limitSeconds` so that a
// broken view fails the test instead of hanging it.
bool waitFor(const std::function<bool()>& done, int limitSeconds = 30);
// Runs whatever is ready now, idle callbacks included.
void drainMainContext();

// Everything one view reported, in arrival order per kind.
struct RecordedView {
    WebViewController* controller = nullptr;
    Gtk::Widget* widget = nullptr;
    std::vector<std::string> kinds;  // "created", "loadStart", ... in the order they came
    std::vector<std::string> loadStarts, loadStops, history, titles;
    std::vector<LoadError> loadErrors;
    std::vector<HttpError> httpErrors;
    std::vector<ConsoleMessage> console;
    int closeRequests = 0;
    std::function<bool(WebViewController&, CreateWindowRequest&)> onCreateWindow;
    std::function<void(WebViewController&)> onCloseWindow;
    // With a base URL, the bridge is set up for it as the view is created; messages go to
    // `bridge`, which a test may replace.
    std::string bridgeBaseUrl;
    WebViewController::BridgeHandler bridge;

    WebKitWebView* webView() const { return WEBKIT_WEB_VIEW(widget->gobj()); }
};

// Events that write into `record`; the record outlives the view that reports into it.
WebViewEvents recordingEvents(const std::shared_ptr<RecordedView>& record);

class WebViewTest : public ::testing::Test {
protected:
    WebViewTest();
    ~WebViewTest() override;

    // A new view in the window at `url`, once it has reported its creation.
    std::shared_ptr<RecordedView> openView(const std::string& url);
    // The same with the bridge for pages of `bridgeBaseUrl`'s origin.
    std::shared_ptr<RecordedView> openView(const std::string& url, const std::string& bridgeBaseUrl,
                                           WebViewController::BridgeHandler bridge);
    // Puts an already created widget (a related view) into the window.
    void showWidget(Gtk::Widget& widget);
    void removeWidget(Gtk::Widget& widget);

    bool waitForLoadStop(RecordedView& view, std::size_t count = 1);
    // The script's result as JSON text; nothing when it failed.
    std::optional<std::string> evaluate(RecordedView& view, const std::string& script);
    // The script's result when it is a string.
    std::string evaluateText(RecordedView& view, const std::string& script);

    TestHttpServer server_;
    Gtk::Window* window_;
    Gtk::Box* box_;
};

}  // namespace zephra::testing
