// The tab's own pages over real WebKit views: a server that refuses the connection gives
// "Can't reach <host>" instead of the engine's error text, and a web process killed under a
// tab gives "This page crashed", whose Reload brings the page back at its address.
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/tabs/tab_problem_pages.h"
#include "app/tabs/webview_host.h"
#include "plugins/web_view/webkit_web_view_facility.h"
#include "tests/support/gtk_pump.h"
#include "tests/support/manual_scheduler.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_http_server.h"

namespace zephra::app {
namespace {

using namespace zephra::testing;

// These colours are handed to TabProblemPages and problemPageHtml. The offline test's background
// check depends on them.
constexpr ProblemPageColors testColors{Color{0xFF102030}, Color{0xFFF0F0F0}, Color{0xFFC0C0C0}, Color{0xFF00A0FF},
                                       Color{0xFF000000}};

// The web processes this test program started, sandboxed ones included (their parent is
// the sandbox launcher).
std::vector<pid_t> webProcesses() {
    // The map is filled from /proc/<pid>/stat, whose first fields are the pid, the name in
    // parentheses, the state and the parent pid.
    std::map<pid_t, std::pair<pid_t, std::string>> all;  // pid: parent and name
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // This skips non-process entries of /proc such as "self".
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string comm, state;
        pid_t pid = 0, parent = 0;
        // A process that exits between listing and reading fails this read and is simply left out.
        if (stat >> pid >> comm >> state >> parent) all[pid] = {parent, comm};
    }
    std::vector<pid_t> found;
    for (const auto& [pid, process] : all) {
        // The kernel cuts process names to 15 characters, which is why the match ends at
        // "WebKitWebProces".
        if (process.second.find("WebKitWebProces") == std::string::npos) continue;
        // The loop climbs the parent chain until it reaches pid 1 or a parent that is not in the
        // map. This catches processes started through a launcher, not only direct children.
        for (pid_t up = process.first; up > 1 && all.count(up); up = all[up].first) {
            if (up == ::getpid()) {
                found.push_back(pid);
                break;
            }
        }
    }
    return found;
}

// There is no SetUp. Each test calls open with the address its first tab should load.
struct ProblemPagesTest : ::testing::Test {
    static inline TempDir* profile = nullptr;
    TestHttpServer server;
    ManualScheduler scheduler;
    std::unique_ptr<TabsController> tabs;
    std::unique_ptr<plugins::web_view::WebViewFacility> facility;
    std::unique_ptr<TabProblemPages> problems;
    std::vector<std::string> log;
    // The diagnostic lines are kept in log instead of being printed.
    WebViewDiagnostics diagnostics{"wv", [this](const std::string& line) { log.push_back(line); }};
    Gtk::Window window;
    WebViewHost* host = nullptr;

    static void SetUpTestSuite() {
        profile = new TempDir;
        for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) setenv(var, profile->path().c_str(), 1);
    }

    void open(const std::string& url) {
        // The pages carry a #content paragraph, which the crash tests use to tell the real page
        // from the problem page.
        server.page("/a", "<title>A</title><p id=content>a</p>");
        server.page("/b", "<title>B</title><p id=content>b</p>");
        tabs = std::make_unique<TabsController>([url] { return url; });
        facility = plugins::web_view::createWebKitWebViewFacility();
        // Unlike the permissions fixture, this host gets no events object.
        host = Gtk::make_managed<WebViewHost>(*tabs, *facility, diagnostics);
        // Probes never answer: recovery is the e2e tests' part.
        problems = std::make_unique<TabProblemPages>(
            *host, scheduler, [] { return testColors; }, [](const std::string&, std::function<void(bool)>) {});
        window.set_default_size(800, 600);
        window.set_child(*host);
        window.present();
    }
    void TearDown() override { window.destroy(); }

    std::string evaluate(const std::string& script) {
        std::optional<std::string> answer;
        bool done = false;
        // A failed evaluation yields nullopt, which is returned as "no answer".
        host->activeController()->evaluateJavaScript(script, [&](auto json) {
            answer = std::move(json);
            done = true;
        });
        pumpUntil([&] { return done; });
        return answer.value_or("no answer");
    }
    // This is the tab that open created. It assumes the model holds at least one tab.
    const TabEntry& tab() const { return *tabs->tabs().front(); }
};

TEST_F(ProblemPagesTest, RefusedConnectionShowsTheOfflinePage) {
    // The test relies on connecting to this port being refused.
    const std::string url = "http://127.0.0.1:" + std::to_string(closedLocalPort()) + "/specs";
    open(url);
    // On timeout, the title that was shown is printed.
    ASSERT_TRUE(pumpUntil([&] { return tab().title == "Can't reach 127.0.0.1"; })) << tab().title;
    EXPECT_TRUE(problems->isOffline("tab-0"));
    EXPECT_EQ(evaluate("document.querySelector('p').textContent"),
              "\"The server refused the connection. It may be stopped or restarting.\"");
    // The Retry button links back to the address that could not be reached.
    EXPECT_EQ(evaluate("document.querySelector('a.button').textContent + ' ' + document.querySelector('a.button').href"),
              "\"Retry " + url + "\"");
    EXPECT_EQ(evaluate("getComputedStyle(document.body).backgroundColor"), "\"rgb(16, 32, 48)\"");
    // The tab keeps the address it could not reach, and the probe is on its way.
    EXPECT_EQ(tab().url, url);
    EXPECT_EQ(host->activeController()->url(), url);
    // The single pending timer is the probe that checks when the server is back.
    EXPECT_EQ(scheduler.pendingTimers(), 1u);
}

// The way back online must not reach a view that was freed to save memory meanwhile; the
// tab loads its address again when it is next shown.
TEST_F(ProblemPagesTest, AnOfflineTabUnloadedInTheBackgroundIsLeftAloneWhenTheNetworkReturns) {
    const std::string url = "http://127.0.0.1:" + std::to_string(closedLocalPort()) + "/specs";
    open(url);
    ASSERT_TRUE(pumpUntil([&] { return tab().title == "Can't reach 127.0.0.1"; })) << tab().title;
    ASSERT_TRUE(problems->isOffline("tab-0"));
    // Adding and loading a second tab makes it active, which leaves tab-0 in the background where
    // it can be unloaded.
    tabs->addTabWithUrl(server.url("/a"));
    ASSERT_TRUE(pumpUntil([&] { return tabs->tabs().back()->title == "A"; }));

    // A critical warning frees background views, including tab-0's.
    host->releaseBackgroundMemory(MemoryWarning::critical);
    ASSERT_TRUE(pumpUntil([&] { return host->isUnloaded("tab-0"); }));
    // The offline state goes away together with the freed view.
    EXPECT_FALSE(problems->isOffline("tab-0")) << "recovery still waits for a view that is gone";
    problems->networkAvailable();
    // A minute of scheduled time fires any probe or retry. The 200 ms pump with a condition that
    // is never true just runs the main loop so follow-up work can happen.
    scheduler.advance(std::chrono::minutes(1));
    pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(host->isUnloaded("tab-0"));

    // Shown again, its new view tries the address and finds the server still away.
    tabs->activate("tab-0");
    // Activating tab-0 builds a new view that loads the address again and is refused again.
    EXPECT_TRUE(pumpUntil([&] { return problems->isOffline("tab-0"); }));
    EXPECT_EQ(host->activeController()->url(), tab().url);
}

TEST_F(ProblemPagesTest, KilledWebProcessShowsTheCrashedPageAndReloadBringsThePageBack) {
    open(server.url("/a"));
    ASSERT_TRUE(pumpUntil([&] { return tab().title == "A"; }));
    // The processes are collected before killing, and there must be at least one, or the crash
    // would never happen.
    const auto processes = webProcesses();
    ASSERT_FALSE(processes.empty());
    // Every web process under this test is killed, not only the one serving the tab.
    for (pid_t pid : processes) ::kill(pid, SIGKILL);

    ASSERT_TRUE(pumpUntil([&] { return tab().title == "This page crashed"; })) << tab().title;
    EXPECT_EQ(tab().url, server.url("/a"));
    EXPECT_EQ(evaluate("document.querySelector('a.button').href"), "\"" + server.url("/a") + "\"");
    // "null" shows that the crash page is displayed, not the page's own content.
    EXPECT_EQ(evaluate("document.getElementById('content')"), "null");
    EXPECT_FALSE(host->activeController()->canGoBack()) << "behind the crash page is only the page it stands for";

    // A rise in the request count proves that Reload went to the server.
    const auto requests = server.requests().size();
    // The comma operator makes the script's value 1 instead of click()'s undefined.
    evaluate("document.querySelector('a.button').click(), 1");
    ASSERT_TRUE(pumpUntil([&] { return tab().title == "A"; })) << tab().title;
    EXPECT_EQ(evaluate("document.getElementById('content').textContent"), "\"a\"");
    EXPECT_GT(server.requests().size(), requests);
    // After Reload, the view shows the site's page and no longer one of its own.
    EXPECT_FALSE(host->activeController()->showsOwnPage());
}

TEST_F(ProblemPagesTest, BackFromTheCrashedPageGoesToThePageBeforeTheOneThatCrashed) {
    open(server.url("/a"));
    ASSERT_TRUE(pumpUntil([&] { return tab().title == "A"; }));
    // History now holds /a and then /b, and /b is the page that will crash.
    host->activeController()->loadUrl(server.url("/b"));
    ASSERT_TRUE(pumpUntil([&] { return tab().title == "B"; })) << tab().title;
    for (pid_t pid : webProcesses()) ::kill(pid, SIGKILL);
    ASSERT_TRUE(pumpUntil([&] { return tab().title == "This page crashed"; })) << tab().title;

    // The crash page takes /b's place, so going back lands on /a.
    ASSERT_TRUE(host->activeController()->canGoBack());
    host->activeController()->goBack();
    EXPECT_TRUE(pumpUntil([&] { return tab().title == "A"; })) << tab().title;
}

// Page texts and addresses are data, never markup.
TEST(ProblemPageHtml, EscapesWhatItShows) {
    // The inputs carry markup, a template-like placeholder and an address that tries to break out
    // of an attribute.
    const std::string html =
        problemPageHtml({"Can't reach <b>x</b>", "a & b {{title}}", "Retry", "http://h/?q=\"><script>"}, testColors);
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_EQ(html.find("\"><script>"), std::string::npos);
    // The ampersand is escaped, while "{{title}}" stays literal text and is not expanded.
    EXPECT_NE(html.find("a &amp; b {{title}}"), std::string::npos);
    // Inside the href, the quote and angle brackets come out as entities.
    EXPECT_NE(html.find("href=\"http://h/?q=&quot;&gt;&lt;script&gt;\""), std::string::npos);
    // No button leads anywhere but to a web address.
    EXPECT_EQ(problemPageHtml({"t", "r", "Retry", "javascript:alert(1)"}, testColors).find("<a "), std::string::npos);
}

}  // namespace
}  // namespace zephra::app
