// Downloads over real WebKit views: attachments and types the engine cannot show are saved,
// never shown; the page stays; the files land under safe names, a cancelled one leaves
// nothing.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <filesystem>
#include <fstream>

#include "app/downloads/downloads.h"
#include "app/downloads/downloads_bar.h"
#include "app/tabs/webview_host.h"
#include "plugins/web_view/webkit_web_view_facility.h"
#include "tests/support/gtk_pump.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_http_server.h"

namespace zephra::app {
namespace {

using namespace zephra::testing;
namespace fs = std::filesystem;

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct DownloadsTest : ::testing::Test {
    static inline TempDir* profile = nullptr;
    TempDir folder;
    TestHttpServer server;
    std::unique_ptr<TabsController> tabs;
    std::unique_ptr<plugins::web_view::WebViewFacility> facility;
    WebViewDiagnostics diagnostics{"wv", [](const std::string&) {}};
    std::vector<std::string> completed;
    Downloads downloads{[this](const std::string& path) { completed.push_back(path); }, [this] { return folder.path() + "/Downloads"; }};
    Gtk::Window window;
    WebViewHost* host = nullptr;
    TabViewEvents events;
    TabViewEvents::Subscription subscription;

    static void SetUpTestSuite() {
        profile = new TempDir;
        for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) setenv(var, profile->path().c_str(), 1);
    }

    void open(const std::string& path) {
        tabs = std::make_unique<TabsController>([this, path] { return server.url(path); });
        facility = plugins::web_view::createWebKitWebViewFacility();
        TabViewListener listener;
        listener.download = [this](plugins::web_view::DownloadRequest& request) {
            downloads.take(request);
            return true;
        };
        subscription = events.subscribe(std::move(listener));
        host = Gtk::make_managed<WebViewHost>(*tabs, *facility, diagnostics, events);
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
        box->append(*host);
        box->append(*Gtk::make_managed<DownloadsBar>(downloads));
        host->set_vexpand(true);
        window.set_child(*box);
        window.set_default_size(800, 600);
        window.present();
        tabs->addTab();
        ASSERT_TRUE(pumpUntil([this] { return host->activeController() && !tabs->activeTab()->title.empty(); }, std::chrono::seconds(30)));
    }

    std::string evaluate(const std::string& script) {
        std::optional<std::string> result;
        bool done = false;
        host->activeController()->evaluateJavaScript(script, [&](std::optional<std::string> r) {
            result = std::move(r);
            done = true;
        });
        EXPECT_TRUE(pumpUntil([&] { return done; }, std::chrono::seconds(30)));
        return result.value_or("");
    }
};

TEST_F(DownloadsTest, AttachmentsAndUnshownTypesAreSavedAndThePageStays) {
    const std::string page = "<title>page</title><script>window.marker = 'still here';</script>";
    server.page("/page", page);
    const std::string upload = "<script>window.zephraDesktop && zephraDesktop.callHandler('installMcp', {token: 'x'})</script>";
    server.route("/upload", TestHttpServer::Response{200, upload, {{"Content-Disposition", "attachment; filename=\"../../.evil.html\""}}});
    server.route("/image", TestHttpServer::Response{200, "<svg xmlns='http://www.w3.org/2000/svg'/>",
                                                   {{"Content-Disposition", "ATTACHMENT"}}, "image/svg+xml"});
    server.route("/blob", TestHttpServer::Response{200, "\x01\x02binary", {}, "application/x-zephra-unknown"});
    open("/page");

    struct Case {
        std::string path, savedAs, content;
    } cases[] = {
        {"/upload", "evil.html", upload},
        {"/image", "image.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>"},
        {"/blob", "blob", "\x01\x02binary"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::size_t before = completed.size();
        host->activeController()->loadUrl(server.url(c.path));
        ASSERT_TRUE(pumpUntil([&] { return completed.size() > before; }, std::chrono::seconds(30)));
        EXPECT_EQ(completed.back(), folder.path() + "/Downloads/" + c.savedAs);
        EXPECT_EQ(contentOf(completed.back()), c.content);
        // Not shown: the page the tab had still runs.
        EXPECT_EQ(evaluate("window.marker"), "\"still here\"");
        EXPECT_EQ(host->activeController()->url(), server.url("/page"));
    }
    EXPECT_EQ(filesIn(folder.path() + "/Downloads"), (std::vector<std::string>{"blob", "evil.html", "image.svg"}));

    // A second download of the same name does not replace the first.
    host->activeController()->loadUrl(server.url("/upload"));
    ASSERT_TRUE(pumpUntil([&] { return completed.size() == 4; }, std::chrono::seconds(30)));
    EXPECT_EQ(completed.back(), folder.path() + "/Downloads/evil (2).html");
}

TEST_F(DownloadsTest, ALargeDownloadShowsProgressAndCancelledLeavesNothing) {
    server.page("/page", "<title>page</title>");
    server.route("/large", TestHttpServer::Response{200, std::string(200 * 1024 * 1024, 'z'),
                                                   {{"Content-Disposition", "attachment; filename=large.bin"}},
                                                   "application/octet-stream"});
    open("/page");
    host->activeController()->loadUrl(server.url("/large"));
    ASSERT_TRUE(pumpUntil([&] { return !downloads.running().empty() && downloads.running()[0].receivedBytes > 0; }, std::chrono::seconds(60)));
    const DownloadItem item = downloads.running()[0];
    EXPECT_EQ(item.name, "large.bin");
    EXPECT_GT(item.fraction, 0.0);
    downloads.cancel(item.id);
    ASSERT_TRUE(pumpUntil([&] { return downloads.running().empty(); }, std::chrono::seconds(60)));
    pumpUntil([] { return false; }, std::chrono::milliseconds(500));  // whatever the engine still sends
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(filesIn(folder.path() + "/Downloads"), std::vector<std::string>{});
}

}  // namespace
}  // namespace zephra::app
