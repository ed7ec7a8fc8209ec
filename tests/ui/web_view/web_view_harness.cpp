/*
 * These helpers give every web-view test a shared WebKit facility, plus a way to wait on a
 * condition by turning the GLib main context. recordingEvents turns each view event into a
 * RecordedView entry, which lets tests assert on what happened and in what order. The fixture
 * makes one window holding a vertical box; views are appended to it, and the window is destroyed
 * after each test. evaluate, waitFor and waitForLoadStop all pump the same default context, so
 * events and results are delivered while a test waits.
 */
#include "tests/ui/web_view/web_view_harness.h"

#include <nlohmann/json.hpp>

#include "plugins/web_view/webkit_web_view_facility.h"

namespace zephra::testing {

WebViewFacility& facility() {
    // The facility is made on the first call and then shared by every test in the process.
    static std::unique_ptr<WebViewFacility> shared = plugins::web_view::createWebKitWebViewFacility();
    return *shared;
}

bool waitFor(const std::function<bool()>& done, int limitSeconds) {
    bool expired = false;
    // The limit source sets expired through a pointer to this local flag. The flag stays valid
    // because the source is gone by the time waitFor returns.
    guint limit = g_timeout_add_seconds(
        static_cast<guint>(limitSeconds),
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &expired);
    // Wakes the loop now and then for conditions that no source announces (files).
    guint tick = g_timeout_add(50, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
    g_source_remove(tick);
    // A limit that has already fired removed itself by returning G_SOURCE_REMOVE, so only a limit
    // that is still pending is removed here.
    if (!expired) g_source_remove(limit);
    // done() is checked once more, so a condition met right at the deadline still counts as
    // success.
    return done();
}

void drainMainContext() {
    while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

WebViewEvents recordingEvents(const std::shared_ptr<RecordedView>& record) {
    // The handlers write through r, while their copy of record keeps the RecordedView alive.
    RecordedView* r = record.get();
    WebViewEvents events;
    // Each handler keeps the record alive, so late events never write into freed memory.
    events.onCreated = [record, r](WebViewController& controller) {
        r->controller = &controller;
        r->kinds.push_back("created");
        // A bridge handler is installed only when the view was opened with a base URL.
        if (r->bridgeBaseUrl.empty()) return;
        controller.setBridgeHandler(r->bridgeBaseUrl, [record, r](const auto& message, auto reply) {
            // If no bridge function was given, the message is dropped and reply is never called.
            if (r->bridge) r->bridge(message, std::move(reply));
        });
    };
    events.onLoadStart = [record, r](WebViewController&, const std::string& url) {
        r->loadStarts.push_back(url);
        r->kinds.push_back("loadStart");
    };
    events.onLoadStop = [record, r](WebViewController&, const std::string& url) {
        r->loadStops.push_back(url);
        r->kinds.push_back("loadStop");
    };
    events.onHistoryUpdate = [record, r](WebViewController&, const std::string& url, bool) {
        r->history.push_back(url);
        r->kinds.push_back("history");
    };
    events.onTitleChanged = [record, r](WebViewController&, const std::string& title) {
        r->titles.push_back(title);
        r->kinds.push_back("title");
    };
    events.onLoadError = [record, r](WebViewController&, const LoadError& error) {
        r->loadErrors.push_back(error);
        r->kinds.push_back("loadError");
    };
    events.onHttpError = [record, r](WebViewController&, const HttpError& error) {
        r->httpErrors.push_back(error);
        r->kinds.push_back("httpError");
    };
    events.onConsoleMessage = [record, r](WebViewController&, const ConsoleMessage& message) {
        r->console.push_back(message);
        r->kinds.push_back("console");
    };
    events.onCreateWindow = [record, r](WebViewController& controller, CreateWindowRequest& request) {
        r->kinds.push_back("createWindow");
        // Without a hook set by the test, a window request is refused by returning false.
        return r->onCreateWindow ? r->onCreateWindow(controller, request) : false;
    };
    events.onCloseWindow = [record, r](WebViewController& controller) {
        r->closeRequests++;
        r->kinds.push_back("closeWindow");
        if (r->onCloseWindow) r->onCloseWindow(controller);
    };
    return events;
}

// The facility first: creating it readies gtkmm, which the window needs too.
WebViewTest::WebViewTest()
    : window_((facility(), new Gtk::Window())), box_(Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL)) {
    window_->set_default_size(800, 600);
    window_->set_child(*box_);
    window_->present();
}

WebViewTest::~WebViewTest() {
    // Deleting the window destroys the views inside it. Draining then runs whatever those views
    // left pending, before the next test starts.
    delete window_;
    drainMainContext();
}

std::shared_ptr<RecordedView> WebViewTest::openView(const std::string& url) { return openView(url, "", nullptr); }

std::shared_ptr<RecordedView> WebViewTest::openView(const std::string& url, const std::string& bridgeBaseUrl,
                                                    WebViewController::BridgeHandler bridge) {
    auto record = std::make_shared<RecordedView>();
    record->bridgeBaseUrl = bridgeBaseUrl;
    record->bridge = std::move(bridge);
    record->widget = facility().createView(url, recordingEvents(record));
    showWidget(*record->widget);
    // The view is returned only once onCreated has supplied its controller, so callers can use
    // view->controller straight away.
    EXPECT_TRUE(waitFor([&] { return record->controller != nullptr; }));
    return record;
}

void WebViewTest::showWidget(Gtk::Widget& widget) {
    widget.set_expand(true);
    box_->append(widget);
}

void WebViewTest::removeWidget(Gtk::Widget& widget) { box_->remove(widget); }

bool WebViewTest::waitForLoadStop(RecordedView& view, std::size_t count) {
    // The count includes every load stop recorded since the view opened, so count 2 means the
    // second load has stopped.
    return waitFor([&] { return view.loadStops.size() >= count; });
}

std::optional<std::string> WebViewTest::evaluate(RecordedView& view, const std::string& script) {
    bool finished = false;
    std::optional<std::string> result;
    view.controller->evaluateJavaScript(script, [&](std::optional<std::string> json) {
        result = std::move(json);
        finished = true;
    });
    // The result stays nullopt when the script fails to evaluate.
    EXPECT_TRUE(waitFor([&] { return finished; })) << script;
    return result;
}

std::string WebViewTest::evaluateText(RecordedView& view, const std::string& script) {
    auto json = evaluate(view, script);
    // Failures and non-string results come back as marker text, which shows up in assertion
    // output.
    if (!json) return "<script failed>";
    auto value = nlohmann::json::parse(*json, nullptr, false);
    return value.is_string() ? value.get<std::string>() : "<not a string: " + *json + ">";
}

}  // namespace zephra::testing
