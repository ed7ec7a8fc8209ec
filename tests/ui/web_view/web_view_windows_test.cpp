// Pages that open and close windows, and views that go away while their pages still run.
#include "tests/ui/web_view/web_view_harness.h"

namespace zephra::testing {
namespace {

// Tells when a GObject has been finalised.
struct FinalisationProbe {
    explicit FinalisationProbe(gpointer object) {
        g_object_weak_ref(
            G_OBJECT(object), [](gpointer flag, GObject*) { *static_cast<bool*>(flag) = true; }, &finalised);
    }
    bool finalised = false;
};

using WebViewWindowsTest = WebViewTest;

TEST_F(WebViewWindowsTest, ScriptOpenedWindowKeepsItsOpenerInARelatedViewAndCanCloseItself) {
    server_.page("/opener", "<title>opener</title><script>"
                            "var popup = window.open('/popup');"
                            "document.title = popup ? 'opened' : 'blocked';"
                            "</script>");
    server_.page("/popup", "<script>document.title = window.opener ? 'opener at ' + window.opener.location.pathname : 'no opener';</script>");

    auto popup = std::make_shared<RecordedView>();
    std::vector<CreateWindowRequest> requests;
    auto opener = std::make_shared<RecordedView>();
    opener->onCreateWindow = [&](WebViewController&, CreateWindowRequest& request) {
        requests.push_back(request);
        popup->widget = request.openRelatedView(recordingEvents(popup));
        showWidget(*popup->widget);
        return true;
    };
    opener->bridgeBaseUrl = server_.url("/");  // the opener is one of the server's pages
    opener->bridge = [](const auto&, auto reply) { reply("{}"); };
    opener->widget = facility().createView(server_.url("/opener"), recordingEvents(opener));
    showWidget(*opener->widget);

    ASSERT_TRUE(waitFor([&] { return opener->controller && opener->controller->title() == "opened"; }));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].url, server_.url("/popup"));
    EXPECT_GT(requests[0].windowId, 0u);
    ASSERT_TRUE(waitFor([&] { return popup->controller && popup->controller->title() == "opener at /opener"; }));
    EXPECT_EQ(popup->kinds.front(), "created");
    EXPECT_EQ(popup->loadStops.back(), server_.url("/popup"));
    // A script at load is no user gesture; the window a page opened gets no bridge, the
    // opener keeps its own.
    EXPECT_FALSE(requests[0].userGesture);
    // (WebKit runs it with the opener's user content, so the shim itself stays away.)
    EXPECT_EQ(evaluateText(*popup, "typeof window.zephraDesktop"), "undefined");
    EXPECT_EQ(evaluateText(*opener, "typeof window.zephraDesktop"), "object");
    // Its console messages are its own, though WebKit hands them to the opener's handlers.
    evaluate(*popup, "console.warn('from the popup'); 1");
    evaluate(*opener, "console.warn('from the opener'); 1");
    ASSERT_TRUE(waitFor([&] { return !popup->console.empty() && !opener->console.empty(); }));
    EXPECT_EQ(popup->console.back().message, "from the popup");
    EXPECT_EQ(opener->console.back().message, "from the opener");
    for (const auto& m : opener->console) EXPECT_NE(m.message, "from the popup");
    // The related view shares the opener's session.
    EXPECT_EQ(webkit_web_view_get_network_session(popup->webView()), webkit_web_view_get_network_session(opener->webView()));

    // The application drops the pop-up from inside the close request, as a dialog does.
    FinalisationProbe probe(popup->webView());
    bool finalisedDuringClose = true;
    popup->onCloseWindow = [&](WebViewController&) {
        removeWidget(*popup->widget);
        finalisedDuringClose = probe.finalised;
    };
    evaluate(*popup, "window.close(); 1");
    ASSERT_TRUE(waitFor([&] { return popup->closeRequests == 1; }));
    EXPECT_FALSE(finalisedDuringClose);
    EXPECT_TRUE(waitFor([&] { return probe.finalised; }));
    EXPECT_EQ(opener->closeRequests, 0);
}

TEST_F(WebViewWindowsTest, WindowRequestsCarryTheirUrlAndAreRefusedUnlessAViewIsOpened) {
    server_.page("/target", "<title>target</title>");
    struct Case {
        std::string opening;  // script run in the opener page
        std::optional<std::string> url;
        bool handled;
    };
    const std::vector<Case> cases = {
        {"window.open('/target')", server_.url("/target"), true},
        {"window.open('/target')", server_.url("/target"), false},
        {"window.open()", std::nullopt, true},
        {"(function () { var a = document.createElement('a'); a.href = '/target'; a.target = '_blank';"
         " document.body.appendChild(a); a.click(); return null; })()",
         server_.url("/target"), true},
    };
    for (const auto& c : cases) {
        server_.page("/asks", "<title>asks</title><body><script>"
                              "window.opened = 'none';"
                              "addEventListener('load', function () { var w = (function () { return " +
                                  c.opening + "; })(); window.opened = String(w === null ? null : typeof w); });"
                              "</script></body>");
        auto view = std::make_shared<RecordedView>();
        std::vector<CreateWindowRequest> requests;
        view->onCreateWindow = [&](WebViewController&, CreateWindowRequest& request) {
            requests.push_back(request);
            return c.handled;
        };
        view->widget = facility().createView(server_.url("/asks"), recordingEvents(view));
        showWidget(*view->widget);
        ASSERT_TRUE(waitFor([&] { return !requests.empty(); })) << c.opening;
        EXPECT_EQ(requests[0].url, c.url) << c.opening;
        // Without a related view the page gets no window, handled or not.
        if (c.opening.rfind("window.open", 0) == 0) {
            EXPECT_TRUE(waitFor([&] { return evaluateText(*view, "window.opened") == "null"; })) << c.opening;
        }
        // Too late: the request has been answered.
        EXPECT_EQ(requests[0].openRelatedView(WebViewEvents{}), nullptr);
        removeWidget(*view->widget);
    }
}

TEST_F(WebViewWindowsTest, EventsStopWhenTheApplicationDropsTheWidget) {
    server_.page("/ticks", "<script>setInterval(function () { console.log('tick'); }, 20);</script>");
    auto dropped = openView(server_.url("/ticks"));
    auto kept = openView(server_.url("/ticks"));
    ASSERT_TRUE(waitFor([&] { return dropped->console.size() >= 2 && kept->console.size() >= 2; }));

    FinalisationProbe probe(dropped->webView());
    removeWidget(*dropped->widget);
    const std::size_t droppedCount = dropped->console.size();
    const std::size_t keptCount = kept->console.size();
    ASSERT_TRUE(waitFor([&] { return probe.finalised && kept->console.size() >= keptCount + 10; }));
    EXPECT_EQ(dropped->console.size(), droppedCount);
}

TEST_F(WebViewWindowsTest, AWidgetTakenBackBeforeTheIdleKeepsItsView) {
    server_.page("/ticks", "<script>setInterval(function () { console.log('tick'); }, 20);</script>");
    auto view = openView(server_.url("/ticks"));
    ASSERT_TRUE(waitFor([&] { return view->console.size() >= 1; }));

    // For a moment nothing but the facility holds the view.
    removeWidget(*view->widget);
    showWidget(*view->widget);
    const std::size_t count = view->console.size();
    EXPECT_TRUE(waitFor([&] { return view->console.size() >= count + 5; }));
}

}  // namespace
}  // namespace zephra::testing
