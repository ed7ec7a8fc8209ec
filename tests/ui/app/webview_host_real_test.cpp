// The web view host over real WebKit views: a tab switch or reorder reloads nothing, a
// same-document navigation reaches the tab model once, going back updates the back state.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cstdlib>

#include "app/tabs/webview_host.h"
#include "plugins/web_view/webkit_web_view_facility.h"
#include "tests/support/gtk_pump.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_http_server.h"

namespace zephra::app {
namespace {

using namespace zephra::testing;

struct RealHost : ::testing::Test {
    static inline TempDir* profile = nullptr;
    TestHttpServer server;
    std::unique_ptr<TabsController> tabs;
    std::unique_ptr<plugins::web_view::WebViewFacility> facility;
    std::vector<std::string> log;
    std::vector<std::string> thirdTabUrls;  // tab-2's URL at the start, then every change
    WebViewDiagnostics diagnostics{"wv", [this](const std::string& line) { log.push_back(line); }};
    Gtk::Window window;
    WebViewHost* host = nullptr;

    static void SetUpTestSuite() {
        profile = new TempDir;  // the web data of this process, before the first view
        for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) setenv(var, profile->path().c_str(), 1);
    }

    void SetUp() override {
        server.page("/a", "<title>A</title>a");
        server.page("/b", "<title>B</title>b");
        server.page("/c", "<title>C</title><script>addEventListener('load', () => history.pushState({}, '', '/c/next'))</script>");
        tabs = std::make_unique<TabsController>([this] { return server.url("/a"); });
        tabs->addTabWithUrl(server.url("/b"));
        tabs->addTabWithUrl(server.url("/c"));
        thirdTabUrls.push_back(server.url("/c"));
        tabs->addListener([this] {
            const auto& url = tabs->tabs().back()->url;
            if (thirdTabUrls.back() != url) thirdTabUrls.push_back(url);
        });
        facility = plugins::web_view::createWebKitWebViewFacility();
        host = Gtk::make_managed<WebViewHost>(*tabs, *facility, diagnostics);
        window.set_default_size(800, 600);
        window.set_child(*host);
        window.present();
        ASSERT_TRUE(pumpUntil([&] { return loadStops() >= 3 && tabs->tabs()[2]->url == server.url("/c/next"); }));
    }
    void TearDown() override { window.destroy(); }

    int countLines(const std::string& prefix) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const auto& l) { return l.rfind(prefix, 0) == 0; }));
    }
    int loadStops() const { return countLines("[wv] loadStop: "); }
};

// Asks every tab's view for the mark its document carries. A script sent after a load
// request reaches the page's process after that request, so once every view has answered,
// any load the switches started has reported its start.
std::vector<std::string> documentMarks(WebViewHost& host, TabsController& tabs) {
    std::vector<std::string> marks;
    std::size_t answered = 0;
    const auto ids = tabs.tabs();
    for (const auto& tab : ids) {
        tabs.activate(tab->id);
        auto* view = host.activeController();
        if (!view) return {};
        marks.emplace_back();
        view->evaluateJavaScript("String(window.testMark)", [&marks, &answered, at = marks.size() - 1](auto json) {
            marks[at] = json.value_or("no answer");
            ++answered;
        });
    }
    pumpUntil([&] { return answered == ids.size(); });
    return marks;
}

TEST_F(RealHost, SwitchingAndReorderingReloadNothing) {
    for (const auto& tab : tabs->tabs()) {
        tabs->activate(tab->id);
        bool marked = false;
        host->activeController()->evaluateJavaScript("window.testMark = '" + tab->id + "'", [&](auto) { marked = true; });
        ASSERT_TRUE(pumpUntil([&] { return marked; }));
    }
    const int starts = countLines("[wv] loadStart: ");
    const auto requests = server.requests().size();
    for (const char* id : {"tab-0", "tab-1", "tab-2", "tab-0"}) tabs->activate(id);
    tabs->reorder(0, 3);

    // Every document is the one marked before, and no load started since.
    EXPECT_EQ(documentMarks(*host, *tabs), (std::vector<std::string>{"\"tab-1\"", "\"tab-2\"", "\"tab-0\""}));
    EXPECT_EQ(countLines("[wv] loadStart: "), starts);
    EXPECT_EQ(server.requests().size(), requests);
    tabs->activate("tab-0");
    EXPECT_EQ(host->activeController()->url(), server.url("/a"));
}

TEST_F(RealHost, SameDocumentNavigationUpdatesTheTabOnce) {
    // The page pushed /c/next after its load; a later history update with the same URL
    // changes nothing.
    tabs->activate("tab-2");
    auto* view = host->activeController();
    bool done = false;
    view->evaluateJavaScript("history.replaceState({}, '', location.pathname); 1", [&](auto) { done = true; });
    // The page's process reports the navigation before the script's answer, so by now it
    // has reached the tab model.
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(thirdTabUrls, (std::vector<std::string>{server.url("/c"), server.url("/c/next")}));
}

TEST_F(RealHost, GoingBackUpdatesTheBackState) {
    tabs->activate("tab-0");
    EXPECT_FALSE(tabs->tabs()[0]->canGoBack);
    host->activeController()->loadUrl(server.url("/b"));
    ASSERT_TRUE(pumpUntil([&] { return tabs->tabs()[0]->canGoBack; }));
    EXPECT_EQ(tabs->tabs()[0]->url, server.url("/b"));
    auto back = host->goBackActive();
    ASSERT_TRUE(pumpUntil([&] { return back.done() && !tabs->tabs()[0]->canGoBack && tabs->tabs()[0]->url == server.url("/a"); }));
}

}  // namespace
}  // namespace zephra::app
