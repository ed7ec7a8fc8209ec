// Reload, forward, zoom, find and print on real views, spelling marks in a text area, and
// the context menu the pages get.
#include <gdk/gdk.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "plugins/web_view/context_menu_policy.h"
#include "plugins/web_view/spell_checking.h"
#include "tests/ui/web_view/web_view_harness.h"

namespace zephra::testing {
namespace {

using plugins::web_view::FindUpdate;
using plugins::web_view::PageCommands;

using WebViewPageCommandsTest = WebViewTest;

constexpr const char* readingPage =
    "<title>Reading</title><p>The lantern hung by the door. A second Lantern lit the stairs, and the third "
    "LANTERN waited.</p><p>Zephra printed page check.</p>";

int requestsFor(const TestHttpServer& server, const std::string& path) {
    int count = 0;
    for (const auto& request : server.requests()) count += request.path == path;
    return count;
}

TEST_F(WebViewPageCommandsTest, ReloadFetchesAgainAndBypassingAsksPastEveryCache) {
    server_.route("/cached", TestHttpServer::Response{200, "<p>cached</p>", {{"Cache-Control", "max-age=3600"}}});
    auto view = openView(server_.url("/cached"));
    ASSERT_TRUE(waitForLoadStop(*view));
    PageCommands* commands = view->controller->commands();
    ASSERT_NE(commands, nullptr);

    commands->reload(false);
    ASSERT_TRUE(waitForLoadStop(*view, 2));
    commands->reload(true);
    ASSERT_TRUE(waitForLoadStop(*view, 3));
    ASSERT_EQ(requestsFor(server_, "/cached"), 3) << "a reload was answered from the cache";
    const auto& last = server_.requests().back().headers;
    const std::string noCache = (last.count("cache-control") ? last.at("cache-control") : "") +
                                (last.count("pragma") ? last.at("pragma") : "");
    std::string seen;
    for (const auto& [name, value] : last) seen += name + ": " + value + "\n";
    EXPECT_NE(noCache.find("no-cache"), std::string::npos) << "the bypassing reload did not ask past the caches:\n" << seen;
}

TEST_F(WebViewPageCommandsTest, ForwardReturnsToThePageLeftByGoingBack) {
    server_.page("/one", "<p>one</p>");
    server_.page("/two", "<p>two</p>");
    auto view = openView(server_.url("/one"));
    ASSERT_TRUE(waitForLoadStop(*view));
    view->controller->loadUrl(server_.url("/two"));
    ASSERT_TRUE(waitForLoadStop(*view, 2));
    view->controller->goBack();
    ASSERT_TRUE(waitForLoadStop(*view, 3));
    ASSERT_EQ(view->controller->url(), server_.url("/one"));

    view->controller->commands()->goForward();
    EXPECT_TRUE(waitFor([&] { return view->controller->url() == server_.url("/two"); }));
}

TEST_F(WebViewPageCommandsTest, ZoomScalesTheWholePage) {
    server_.page("/zoom", "<p>zoom</p>");
    auto view = openView(server_.url("/zoom"));
    ASSERT_TRUE(waitForLoadStop(*view));
    const double before = std::stod(evaluate(*view, "window.innerWidth").value_or("0"));
    ASSERT_GT(before, 0);

    view->controller->commands()->setZoomLevel(2.0);
    EXPECT_DOUBLE_EQ(view->controller->commands()->zoomLevel(), 2.0);
    EXPECT_TRUE(waitFor([&] { return std::stod(evaluate(*view, "window.innerWidth").value_or("0")) <= before / 2 + 1; }))
        << "the page's CSS width did not halve";
}

TEST_F(WebViewPageCommandsTest, FindCountsMatchesWhateverTheirCaseAndReportsMisses) {
    server_.page("/reading", readingPage);
    auto view = openView(server_.url("/reading"));
    ASSERT_TRUE(waitForLoadStop(*view));
    PageCommands* commands = view->controller->commands();
    std::vector<FindUpdate> updates;
    commands->setFindListener([&](const FindUpdate& update) { updates.push_back(update); });

    struct Case {
        const char* text;
        unsigned matches;
        bool found;
    };
    for (const Case& c : {Case{"lantern", 3, true}, Case{"stairs", 1, true}, Case{"lanterns", 0, false}}) {
        updates.clear();
        commands->find(c.text);
        EXPECT_TRUE(waitFor([&] {
            return !updates.empty() && updates.back().matchCount == c.matches && updates.back().found == c.found;
        })) << c.text;
    }
    updates.clear();
    commands->find("");
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(updates.back().matchCount, 0u);
}

TEST_F(WebViewPageCommandsTest, PrintingToAFileWritesAPdfWithThePageText) {
    server_.page("/reading", readingPage);
    auto view = openView(server_.url("/reading"));
    ASSERT_TRUE(waitForLoadStop(*view));
    const std::string pdf = std::filesystem::temp_directory_path() / ("zephra-print-" + std::to_string(::getpid()) + ".pdf");
    std::filesystem::remove(pdf);

    std::optional<bool> printed;
    view->controller->commands()->print({pdf, [&](bool ok) { printed = ok; }});
    ASSERT_TRUE(waitFor([&] { return printed.has_value(); }, 60));
    ASSERT_TRUE(*printed);
    std::ifstream file(pdf, std::ios::binary);
    std::string head(5, '\0');
    file.read(head.data(), 5);
    EXPECT_EQ(head, "%PDF-");

    const std::string command = "pdftotext '" + pdf + "' -";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    ASSERT_TRUE(pipe);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
    EXPECT_NE(text.find("Zephra printed page check."), std::string::npos) << text;
    std::filesystem::remove(pdf);
}

// Spelling marks are drawn, not exposed to the page: count the marker's red in a snapshot
// of a text area before and after a misspelt word is typed into it.
int redPixels(WebKitWebView* view) {
    struct Shot {
        GdkTexture* texture = nullptr;
        bool done = false;
    } shot;
    webkit_web_view_get_snapshot(
        view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* shot = static_cast<Shot*>(data);
            shot->texture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            shot->done = true;
        },
        &shot);
    if (!waitFor([&] { return shot.done; }) || !shot.texture) return -1;
    const int width = gdk_texture_get_width(shot.texture), height = gdk_texture_get_height(shot.texture);
    std::vector<guchar> pixels(static_cast<std::size_t>(width) * height * 4);
    gdk_texture_download(shot.texture, pixels.data(), static_cast<gsize>(width) * 4);
    g_object_unref(shot.texture);
    int red = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        // Cairo's ARGB32 in memory order on little-endian machines: B, G, R, A.
        const int b = pixels[i], g = pixels[i + 1], r = pixels[i + 2];
        red += r > 160 && g < 110 && b < 110;
    }
    return red;
}

TEST_F(WebViewPageCommandsTest, MisspeltWordInATextAreaIsMarked) {
    server_.page("/spelling", "<textarea id=t spellcheck=true style='font-size:28px;width:600px;height:120px;"
                              "color:black;background:white;border:none;outline:none'></textarea>");
    auto view = openView(server_.url("/spelling"));
    ASSERT_TRUE(waitForLoadStop(*view));
    const auto type = [&](const std::string& words) {
        return evaluate(*view, "(() => { const t = document.getElementById('t'); t.focus(); "
                               "document.execCommand('insertText', false, '" + words + "'); return t.value.length; })()");
    };
    ASSERT_TRUE(type("The quick brown fox jumps over the lazy dog. "));
    // Checking runs after the word ends; give it every chance to (wrongly) mark.
    waitFor([] { return false; }, 2);
    EXPECT_EQ(redPixels(view->webView()), 0) << "correct words were marked";

    ASSERT_TRUE(type("Thiss sentense is mispelled. "));
    EXPECT_TRUE(waitFor([&] { return redPixels(view->webView()) > 0; })) << "the misspelt words were not marked";
}

TEST(SpellCheckingLanguagesTest, FollowTheUsersLanguagesWithoutNeutralLocales) {
    using plugins::web_view::spellCheckingLanguages;
    using List = std::vector<std::string>;
    EXPECT_EQ(spellCheckingLanguages({"de_DE.UTF-8", "de_DE", "de", "C"}), (List{"de_DE"}));
    EXPECT_EQ(spellCheckingLanguages({"en_GB.UTF-8", "en_GB", "en", "fr_FR@euro", "fr_FR", "fr", "C"}),
              (List{"en_GB", "fr_FR"}));
    EXPECT_EQ(spellCheckingLanguages({"pt", "C"}), (List{"pt"}));
    EXPECT_EQ(spellCheckingLanguages({"C.UTF-8", "C", "POSIX"}), (List{"en_US"}));
}

// Menus as the engine builds them for a link, trimmed for a tab of this client.
std::vector<std::string> entriesOf(WebKitContextMenu* menu) {
    std::vector<std::string> entries;
    for (GList* node = webkit_context_menu_get_items(menu); node; node = node->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(node->data);
        const auto action = webkit_context_menu_item_get_stock_action(item);
        if (action == WEBKIT_CONTEXT_MENU_ACTION_CUSTOM) {
            GAction* gaction = webkit_context_menu_item_get_gaction(item);
            entries.push_back(gaction ? std::string("custom:") + g_action_get_name(gaction) : "custom");
        } else {
            entries.push_back(std::to_string(static_cast<int>(action)));
        }
    }
    return entries;
}

WebKitContextMenu* engineLinkMenu() {
    WebKitContextMenu* menu = webkit_context_menu_new();
    for (auto action : {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
                        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,
                        WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT}) {
        webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(action));
    }
    return menu;
}

TEST(ContextMenuPolicyTest, DropsNewWindowEntriesAndOffersTheBrowserForWebLinks) {
    const auto stock = [](WebKitContextMenuAction action) { return std::to_string(static_cast<int>(action)); };
    const std::string browser = "custom:open-link-in-browser";
    struct Case {
        const char* link;
        bool developer;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"https://example.com/a",
         false,
         {stock(WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK), browser, stock(WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK),
          stock(WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD)}},
        {"mailto:someone@example.com",
         false,
         {stock(WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK), stock(WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK),
          stock(WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD)}},
        {"http://example.com/",
         true,
         {stock(WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK), browser, stock(WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK),
          stock(WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD), stock(WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT)}},
    };
    for (const auto& c : cases) {
        WebKitContextMenu* menu = engineLinkMenu();
        plugins::web_view::trimContextMenu(menu, c.link, c.developer);
        EXPECT_EQ(entriesOf(menu), c.expected) << c.link << (c.developer ? " with developer tools" : "");
        g_object_unref(menu);
    }
}

}  // namespace
}  // namespace zephra::testing
