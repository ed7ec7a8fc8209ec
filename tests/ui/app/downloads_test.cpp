// Downloads over real WebKit views: attachments and types the engine cannot show are saved,
// never shown; the page stays; the files land under safe names, a cancelled one leaves
// nothing, a complete one is never lost; frames and pages cannot save files on their own;
// asked where to save, the engine waits for the user's answer.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/downloads/downloads.h"
#include "app/downloads/downloads_bar.h"
#include "app/downloads/show_in_folder.h"
#include "app/tabs/webview_host.h"
#include "plugins/web_view/webkit_web_view_facility.h"
#include "tests/support/captured_log.h"
#include "tests/support/gtk_pump.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_http_server.h"
#include "tests/support/widget_lookup.h"
#include "tests/support/x11_input.h"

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
    RenameNoReplace rename = renameNoReplace;  // what the download folder's file system can do
    Downloads downloads{[this](const std::string& path) { completed.push_back(path); },
                        [this] { return folder.path() + "/Downloads"; },
                        [this](const char* from, const char* to) { return rename(from, to); }};
    Gtk::Window window;
    WebViewHost* host = nullptr;
    TabViewEvents events;
    TabViewEvents::Subscription subscription;
    DownloadsBar* bar = nullptr;
    // Stands in for the desktop's chooser when set.
    decltype(plugins::web_view::DownloadRequest::askWhereToSave) chooser;

    static void SetUpTestSuite() {
        profile = new TempDir;
        for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) setenv(var, profile->path().c_str(), 1);
    }

    void open(const std::string& path) {
        tabs = std::make_unique<TabsController>([this, path] { return server.url(path); });
        facility = plugins::web_view::createWebKitWebViewFacility();
        TabViewListener listener;
        listener.download = [this](plugins::web_view::DownloadRequest& request) {
            if (chooser) request.askWhereToSave = chooser;
            downloads.take(request);
            return true;
        };
        subscription = events.subscribe(std::move(listener));
        host = Gtk::make_managed<WebViewHost>(*tabs, *facility, diagnostics, events);
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
        box->append(*host);
        bar = Gtk::make_managed<DownloadsBar>(downloads);
        box->append(*bar);
        host->set_vexpand(true);
        window.set_child(*box);
        window.set_default_size(800, 600);
        window.present();
        tabs->addTab();
        ASSERT_TRUE(pumpUntil([this] { return host->activeController() && !tabs->activeTab()->title.empty(); }, std::chrono::seconds(30)));
    }

    std::string downloadsFolder() const { return folder.path() + "/Downloads"; }

    // What the engine still sends after the last awaited event.
    static void settle() { pumpUntil([] { return false; }, std::chrono::milliseconds(500)); }

    int requestsFor(const std::string& path) const {
        return static_cast<int>(std::count_if(server.requests().begin(), server.requests().end(),
                                              [&](const TestHttpServer::Request& r) { return r.path == path; }));
    }

    // A page's next step waits on its fetch of "/next", held until the test lets it go: a
    // new link download in a frame cancels one whose navigation is not yet a download.
    void letThePageGoOn() {
        server.release("/next");
        server.hold("/next");
    }

    static int linesWith(const CapturedLog& log, const std::string& part) {
        return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(),
                                              [&](const std::string& line) { return line.find(part) != std::string::npos; }));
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

// Where the folder's file system cannot rename without replacing (NFS, SSHFS, FUSE answer
// EINVAL) the file is linked into place; where nothing works, the complete file stays as
// its partial file and the bar says where it is.
TEST_F(DownloadsTest, ACompleteDownloadIsNeverDeleted) {
    const std::string content(256 * 1024, 'r');
    server.page("/page", "<title>page</title>");
    server.route("/report", TestHttpServer::Response{200, content, {{"Content-Disposition", "attachment; filename=report.pdf"}},
                                                    "application/pdf"});
    open("/page");
    const auto failingWith = [](int error) -> RenameNoReplace {
        return [error](const char*, const char*) {
            errno = error;
            return -1;
        };
    };

    rename = failingWith(EINVAL);
    host->activeController()->loadUrl(server.url("/report"));
    ASSERT_TRUE(pumpUntil([&] { return completed.size() == 1; }));
    EXPECT_EQ(completed[0], downloadsFolder() + "/report.pdf");
    EXPECT_EQ(contentOf(completed[0]), content);
    EXPECT_EQ(filesIn(downloadsFolder()), std::vector<std::string>{"report.pdf"});

    CapturedLog log;
    rename = failingWith(EIO);
    host->activeController()->loadUrl(server.url("/report"));
    ASSERT_TRUE(pumpUntil([&] { return !downloads.kept().empty(); }));
    const std::string partial = downloadsFolder() + "/report (2).pdf.part";
    EXPECT_EQ(downloads.kept()[0].partialPath, partial);
    EXPECT_EQ(contentOf(partial), content);
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_EQ(linesWith(log, "[download] complete but kept as " + partial + ": cannot name it"), 1);
    EXPECT_TRUE(bar->get_visible());
    EXPECT_TRUE(findLabel(*bar, std::string("report (2).pdf.part") + keptDownloadNote));
    ASSERT_TRUE(findButton(*bar, showDownloadLabel));

    // Dismissed, the note goes; the file stays.
    auto* dismiss = findWidget(*bar, [](Gtk::Widget& w) {
        return dynamic_cast<Gtk::Button*>(&w) && w.get_tooltip_text().raw() == dismissKeptTooltip;
    });
    ASSERT_TRUE(dismiss);
    g_signal_emit_by_name(dismiss->gobj(), "clicked");
    EXPECT_TRUE(downloads.kept().empty());
    EXPECT_FALSE(bar->get_visible());
    EXPECT_EQ(contentOf(partial), content);
}

// Both pick their names before either file is on disk: their responses arrive together.
TEST_F(DownloadsTest, TwoDownloadsOfOneNameAtOnceBothLand) {
    server.route("/one", TestHttpServer::Response{200, "first file", {}, "application/octet-stream"});
    server.route("/two", TestHttpServer::Response{200, "second file", {}, "application/octet-stream"});
    server.page("/page", "<title>page</title>");
    server.page("/both", R"(<title>both</title><body>
        <a download='same.txt' href='/one'>1</a><a download='same.txt' href='/two'>2</a>
        <script>(async () => { document.links[0].click(); await fetch('/next'); document.links[1].click(); })();</script>)");
    open("/page");
    for (const char* path : {"/one", "/two", "/next"}) server.hold(path);
    host->activeController()->loadUrl(server.url("/both"));
    ASSERT_TRUE(pumpUntil([&] { return requestsFor("/one") == 1 && requestsFor("/next") == 1; }));
    letThePageGoOn();
    ASSERT_TRUE(pumpUntil([&] { return requestsFor("/two") == 1; }));
    server.release("/one");
    server.release("/two");
    ASSERT_TRUE(pumpUntil([&] { return completed.size() == 2; }));
    settle();
    EXPECT_EQ(filesIn(downloadsFolder()), (std::vector<std::string>{"same (2).txt", "same.txt"}));
    const std::set<std::string> contents = {contentOf(downloadsFolder() + "/same.txt"),
                                            contentOf(downloadsFolder() + "/same (2).txt")};
    EXPECT_EQ(contents, (std::set<std::string>{"first file", "second file"}));
}

// However a name arrives, the saved one has no format characters (the engine replaces some
// itself; the application strips all).
TEST_F(DownloadsTest, SavedNamesHaveNoFormatCharacters) {
    // The server sees the path decoded.
    server.route("/path/inv\u202Eoice\u200B.bin", TestHttpServer::Response{200, "x", {}, "application/octet-stream"});
    server.route("/header",
                 TestHttpServer::Response{200, "x", {{"Content-Disposition", "attachment; filename*=UTF-8''inv%E2%80%AEoice%E2%81%A6.txt"}},
                                          "text/plain"});
    server.page("/page", "<title>page</title>");
    server.page("/link", R"(<title>link</title><body><script>
        const a = document.createElement('a');
        a.href = URL.createObjectURL(new Blob(['x']));
        a.download = 'invoice\u202Elmth\u200B\u2066.txt';
        document.body.appendChild(a);
        a.click();
    </script>)");
    open("/page");
    for (const char* path : {"/path/inv%E2%80%AEoice%E2%80%8B.bin", "/header", "/link"}) {
        SCOPED_TRACE(path);
        const std::size_t before = completed.size();
        host->activeController()->loadUrl(server.url(path));
        ASSERT_TRUE(pumpUntil([&] { return completed.size() > before; }));
        const std::string name = completed.back().substr(completed.back().rfind('/') + 1);
        ASSERT_TRUE(g_utf8_validate(name.c_str(), -1, nullptr));
        for (const char* c = name.c_str(); *c; c = g_utf8_next_char(c)) {
            EXPECT_NE(g_unichar_type(g_utf8_get_char(c)), G_UNICODE_FORMAT) << name;
        }
    }
}

// A frame (an embedded page, an advertisement) saves nothing unless the user clicked in it.
TEST_F(DownloadsTest, FramesDownloadOnlyWhenTheUserClicks) {
    server.route("/file", TestHttpServer::Response{200, "frame file", {}, "application/octet-stream"});
    server.route("/attachment",
                 TestHttpServer::Response{200, "frame file", {{"Content-Disposition", "attachment; filename=frame.txt"}}, "text/plain"});
    server.page("/frame-link", "<body><a download='frame.txt' href='/file'>x</a><script>document.links[0].click();</script>");
    server.page("/frame-navigates", "<script>location = '/attachment';</script>");
    server.page("/frame-blob", R"(<body><script>
        const a = document.createElement('a');
        a.href = URL.createObjectURL(new Blob(['frame file']));
        a.download = 'frame.txt';
        document.body.appendChild(a);
        a.click();
    </script>)");
    server.page("/page", "<title>page</title>");
    open("/page");

    // Another origin's frame: the same server under another name.
    std::string otherOrigin = server.url("/frame-blob");
    otherOrigin.replace(otherOrigin.find("127.0.0.1"), 9, "localhost");
    for (const std::string& frame : {std::string("/frame-link"), std::string("/frame-navigates"), std::string("/attachment"), otherOrigin}) {
        SCOPED_TRACE(frame);
        CapturedLog log;
        server.page("/embeds", "<title>embeds</title><iframe src='" + frame + "'></iframe>");
        host->activeController()->loadUrl(server.url("/embeds"));
        ASSERT_TRUE(pumpUntil([&] { return linesWith(log, "a frame started it without a user gesture") > 0; }));
        settle();
        EXPECT_EQ(linesWith(log, "[download] refused "), 1);
        EXPECT_TRUE(completed.empty());
        EXPECT_TRUE(downloads.running().empty());
        EXPECT_EQ(filesIn(downloadsFolder()), std::vector<std::string>{});
    }

    // The user's own click on the frame's link.
    server.page("/frame-clickable", "<style>body { margin: 0 } a { display: block; width: 100vw; height: 100vh }</style>"
                                    "<a download='clicked.txt' href='/file'>download</a>");
    server.page("/embeds", "<title>embeds</title><style>body { margin: 0 } iframe { border: 0; width: 100vw; height: 100vh }</style>"
                           "<iframe src='/frame-clickable'></iframe>");
    host->activeController()->loadUrl(server.url("/embeds"));
    ASSERT_TRUE(pumpUntil([&] {
        return evaluate("document.querySelector('iframe').contentDocument.readyState") == "\"complete\"";
    }));
    clickAt(screenPointOf(*host, host->get_width() / 2.0, host->get_height() / 2.0));
    ASSERT_TRUE(pumpUntil([&] { return completed.size() == 1; }));
    EXPECT_EQ(completed[0], downloadsFolder() + "/clicked.txt");
}

// Each page load may save a few files without the user asking; more flood the folder.
TEST_F(DownloadsTest, APageLoadSavesOnlyAFewFilesWithoutAUserGesture) {
    for (int i = 1; i <= 5; ++i) {
        server.route("/n" + std::to_string(i), TestHttpServer::Response{200, "n", {}, "application/octet-stream"});
    }
    server.page("/page", "<title>page</title>");
    server.page("/many", R"(<title>many</title><body><script>
        (async () => {
            for (let i = 1; i <= 5; ++i) {
                const a = document.createElement('a');
                a.href = '/n' + i;
                a.download = 'n' + i + '.txt';
                document.body.appendChild(a);
                a.click();
                await fetch('/next');
            }
        })();
    </script>)");
    CapturedLog log;
    open("/page");
    server.hold("/next");
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        host->activeController()->loadUrl(server.url("/many"));
        for (int i = 1; i <= 5; ++i) {
            ASSERT_TRUE(pumpUntil([&] {
                return requestsFor("/n" + std::to_string(i)) == load && requestsFor("/next") == 5 * (load - 1) + i;
            }));
            letThePageGoOn();
        }
        // Loaded again, the page has its few again.
        ASSERT_TRUE(pumpUntil([&] { return completed.size() == 3u * load && linesWith(log, "[download] refused ") == 2 * load; }))
            << ::testing::PrintToString(log.lines);
        settle();
        EXPECT_EQ(completed.size(), 3u * load);
        EXPECT_EQ(linesWith(log, "the page started more than 3 downloads without a user gesture"), 2 * load);
    }
}

// The engine waits while the user chooses: the file goes where they put it (under the next
// free name where a file of that name is there), and a cancelled chooser saves nothing.
TEST_F(DownloadsTest, AskedWhereToSaveTheEngineWaitsForTheAnswer) {
    server.page("/page", "<title>page</title>");
    server.route("/report", TestHttpServer::Response{200, "the report", {{"Content-Disposition", "attachment; filename=report.pdf"}},
                                                    "application/pdf"});
    open("/page");
    downloads.setAskWhereToSave([] { return true; });
    struct Question {
        std::string folder, name;
        std::function<void(std::optional<std::string>)> answer;
    };
    std::vector<Question> asked;
    chooser = [&asked](const std::string& folder, const std::string& name, std::function<void(std::optional<std::string>)> chosen) {
        asked.push_back({folder, name, std::move(chosen)});
    };
    const std::string elsewhere = folder.path() + "/elsewhere";
    fs::create_directories(elsewhere);
    writeFile(elsewhere + "/mine.pdf", "the user's own");

    struct Case {
        std::optional<std::string> answer;  // none: cancelled
        std::optional<std::string> savedAs;
    } cases[] = {
        {elsewhere + "/chosen.pdf", elsewhere + "/chosen.pdf"},
        {elsewhere + "/mine.pdf", elsewhere + "/mine (2).pdf"},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.value_or("cancelled"));
        CapturedLog log;
        const std::size_t before = completed.size();
        host->activeController()->loadUrl(server.url("/report"));
        ASSERT_TRUE(pumpUntil([&] { return asked.size() == 1; }));
        EXPECT_EQ(asked[0].folder, downloadsFolder());
        EXPECT_EQ(asked[0].name, "report.pdf");
        settle();  // the user takes a while
        EXPECT_EQ(filesIn(downloadsFolder()), std::vector<std::string>{});
        // Answered once, then let go, as the chooser does.
        auto answer = std::move(asked[0].answer);
        asked.clear();
        answer(c.answer);
        answer = nullptr;
        if (c.savedAs) {
            ASSERT_TRUE(pumpUntil([&] { return completed.size() > before; }));
            EXPECT_EQ(completed.back(), *c.savedAs);
            EXPECT_EQ(contentOf(*c.savedAs), "the report");
        } else {
            EXPECT_EQ(linesWith(log, "[download] not saving " + server.url("/report") + ": no place was chosen"), 1);
            settle();
            EXPECT_EQ(completed.size(), before);
            EXPECT_TRUE(downloads.running().empty());
        }
    }
    EXPECT_EQ(filesIn(elsewhere), (std::vector<std::string>{"chosen.pdf", "mine (2).pdf", "mine.pdf"}));
    EXPECT_EQ(contentOf(elsewhere + "/mine.pdf"), "the user's own");
    EXPECT_EQ(filesIn(downloadsFolder()), std::vector<std::string>{});
}

}  // namespace
}  // namespace zephra::app
