// What a view reports while pages load, navigate, log and fail.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "plugins/web_view/console_forwarder.h"
#include "tests/ui/web_view/engine_copy_watch.h"
#include "tests/ui/web_view/web_view_harness.h"

namespace zephra::testing {
namespace {

using plugins::web_view::ConsoleLevel;
using plugins::web_view::consoleMessageCutMark;
using plugins::web_view::maxConsoleMessageUnits;

// A linear search, which is enough for the short lists a recorded view keeps.
bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

using WebViewEventsTest = WebViewTest;

TEST_F(WebViewEventsTest, ReportsCreationBeforeTheInitialLoadAndLoadsWithTheirUrls) {
    server_.page("/first", "<title>First page</title><p>hello</p>");
    auto view = openView(server_.url("/first"));
    ASSERT_TRUE(waitForLoadStop(*view));

    // Creation is reported before any load starts, so it comes first among all the kinds recorded.
    EXPECT_EQ(view->kinds.front(), "created");
    EXPECT_EQ(view->loadStarts, std::vector<std::string>{server_.url("/first")});
    EXPECT_EQ(view->loadStops, std::vector<std::string>{server_.url("/first")});
    EXPECT_EQ(view->controller->url(), server_.url("/first"));
    // The title may follow the end of the load.
    EXPECT_TRUE(waitFor([&] { return view->controller->title() == "First page"; }));
    EXPECT_TRUE(contains(view->history, server_.url("/first")));

    server_.page("/second", "<title>Second page</title>");
    view->controller->loadUrl(server_.url("/second"));
    // A count of 2 waits for the stop of this second load, counting the first one too.
    ASSERT_TRUE(waitForLoadStop(*view, 2));
    EXPECT_EQ(view->loadStarts.back(), server_.url("/second"));
    EXPECT_EQ(view->loadStops.back(), server_.url("/second"));
}

TEST_F(WebViewEventsTest, ReportsEachTitleTheDocumentTakes) {
    server_.page("/titles", "<title>Before</title><script>"
                            "addEventListener('load', function () { setTimeout(function () { document.title = 'After'; }, 0); });"
                            "</script>");
    auto view = openView(server_.url("/titles"));
    ASSERT_TRUE(waitFor([&] { return contains(view->titles, "After"); }));

    auto before = std::find(view->titles.begin(), view->titles.end(), "Before");
    auto after = std::find(view->titles.begin(), view->titles.end(), "After");
    // If "Before" were never reported, before would be end(), which comes after any found "After",
    // so this check would fail.
    EXPECT_TRUE(before < after) << "Before must come first";
    EXPECT_EQ(view->controller->title(), "After");
}

TEST_F(WebViewEventsTest, SameDocumentNavigationUpdatesHistoryWithoutALoad) {
    server_.page("/start", "<title>start</title>");
    auto view = openView(server_.url("/start"));
    ASSERT_TRUE(waitForLoadStop(*view));

    // pushState itself returns undefined, so the trailing 1 gives the script a plain value to
    // return.
    evaluate(*view, "history.pushState({}, '', '/pushed'); 1");
    ASSERT_TRUE(waitFor([&] { return contains(view->history, server_.url("/pushed")); }));
    EXPECT_EQ(view->controller->url(), server_.url("/pushed"));
    // The single load start is the one for /start, which shows that pushState triggered no load.
    EXPECT_EQ(view->loadStarts.size(), 1u);
}

TEST_F(WebViewEventsTest, GoesBackThroughItsHistory) {
    server_.page("/a", "<title>a</title>");
    server_.page("/b", "<title>b</title>");
    auto view = openView(server_.url("/a"));
    ASSERT_TRUE(waitForLoadStop(*view));
    EXPECT_FALSE(view->controller->canGoBack());

    view->controller->loadUrl(server_.url("/b"));
    ASSERT_TRUE(waitForLoadStop(*view, 2));
    EXPECT_TRUE(view->controller->canGoBack());

    view->controller->goBack();
    // The test waits for the URL and the title together, since the URL can change before the
    // earlier page is shown again.
    ASSERT_TRUE(waitFor([&] { return view->controller->url() == server_.url("/a") && view->controller->title() == "a"; }));
    EXPECT_EQ(view->history.back(), server_.url("/a"));
    EXPECT_FALSE(view->controller->canGoBack());
}

TEST_F(WebViewEventsTest, EvaluatesScriptsToJsonOrNothingWhenTheyFail) {
    server_.page("/plain", "<title>plain</title>");
    auto view = openView(server_.url("/plain"));
    ASSERT_TRUE(waitForLoadStop(*view));

    // Each case pairs a script with its expected JSON result. nullopt means that evaluating the
    // script fails, either by throwing or by not being JavaScript at all.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"({b: [1, 'x'], a: null})", R"({"b":[1,"x"],"a":null})"},
        {"document.title", R"("plain")"},
        {"undefined", "null"},
        {"throw new Error('no')", std::nullopt},
        {"this is not JavaScript", std::nullopt},
    };
    // Compared as values: WebKit hands results over without their member order.
    auto value = [](const std::optional<std::string>& json) {
        // With no callback and exceptions turned off, parse never throws. Every failed evaluation
        // maps to the same "<failed>" string, so two failures compare equal.
        return json ? nlohmann::json::parse(*json, nullptr, false) : nlohmann::json("<failed>");
    };
    for (const auto& [script, json] : cases) EXPECT_EQ(value(evaluate(*view, script)), value(json)) << script;
}

// console.info is expected at the log level, and both uncaught errors, the thrown one and the
// rejected promise, at the error level.
TEST_F(WebViewEventsTest, ForwardsConsoleOutputAndUncaughtErrorsWithTheirLevels) {
    server_.page("/frame-log", "<script>console.warn('from a frame');</script>");
    server_.page("/console", R"(<script>
        console.log('plain', 1, {a: 1});
        console.info('informed');
        console.warn('warned');
        console.error('failed');
        console.debug('debugged');
        setTimeout(function () { throw new Error('boom'); }, 0);
        Promise.reject(new Error('nope'));
        </script><iframe src="/frame-log"></iframe>)");
    auto view = openView(server_.url("/console"));

    struct Expected {
        ConsoleLevel level;
        std::string text;  // the whole message, or a part of it for uncaught errors
        bool exact;
    };
    const std::vector<Expected> expected = {
        {ConsoleLevel::log, "plain 1 {\"a\":1}", true},
        {ConsoleLevel::log, "informed", true},
        {ConsoleLevel::warning, "warned", true},
        {ConsoleLevel::error, "failed", true},
        {ConsoleLevel::debug, "debugged", true},
        {ConsoleLevel::error, "boom", false},
        {ConsoleLevel::error, "nope", false},
        {ConsoleLevel::warning, "from a frame", true},
    };
    auto seen = [&](const Expected& e) {
        return std::any_of(view->console.begin(), view->console.end(), [&](const ConsoleMessage& m) {
            // Uncaught errors are matched by substring, since the text the engine reports around
            // "boom" and "nope" is not pinned down here.
            return m.level == e.level && (e.exact ? m.message == e.text : m.message.find(e.text) != std::string::npos);
        });
    };
    ASSERT_TRUE(waitFor([&] { return std::all_of(expected.begin(), expected.end(), seen); }))
        << "got " << view->console.size() << " messages";
    for (const auto& e : expected) EXPECT_TRUE(seen(e)) << e.text;
    // The count must match exactly, so no message may be reported twice or left over beyond the
    // eight expected.
    EXPECT_EQ(view->console.size(), expected.size());
}

// A page decides how long its messages are: a long one is cut inside the engine, so the UI
// process copies no more than the cut, and the cut is marked.
TEST_F(WebViewEventsTest, LongConsoleMessagesAreCutBeforeTheyAreCopied) {
    // The page posts straight to the zephraConsole handler with an overlong, unknown level string.
    // That message is expected at the log level with its text kept whole.
    server_.page("/long-log", R"(<script>
        console.log('x'.repeat(3000000));
        window.webkit.messageHandlers.zephraConsole.postMessage({level: 'warn'.repeat(500000), message: 'odd level'});
        console.warn('after');
        </script>)");
    // The copy counter is reset before the view opens, so largestEngineCopy measures only this
    // page's messages.
    resetEngineCopies();
    auto view = openView(server_.url("/long-log"));
    ASSERT_TRUE(waitFor([&] { return view->console.size() >= 3; })) << view->console.size();
    // The message holds exactly maxConsoleMessageUnits 'x' characters followed by the cut mark.
    // Nothing from past the limit is kept.
    EXPECT_EQ(view->console[0].message, std::string(maxConsoleMessageUnits, 'x') + consoleMessageCutMark);
    EXPECT_EQ(view->console[0].level, ConsoleLevel::log);
    EXPECT_EQ(view->console[1].message, "odd level");
    EXPECT_EQ(view->console[1].level, ConsoleLevel::log);
    EXPECT_EQ(view->console[2].message, "after");
    // The largest single copy may be at most three times the limit, which is far below the three
    // million characters the page logged.
    EXPECT_LE(largestEngineCopy(), 3 * maxConsoleMessageUnits) << "a message was copied whole before it was cut";
}

// A page logging in a loop gets a burst into the log; the rest is held back and counted in
// one line before the next message that gets through.
TEST_F(WebViewEventsTest, AFloodOfConsoleMessagesIsHeldBackAndCounted) {
    constexpr int flood = 3000;
    server_.page("/flood", "<script>for (let i = 0; i < " + std::to_string(flood) + "; i++) console.log('flood ' + i);</script>");
    auto view = openView(server_.url("/flood"));
    ASSERT_TRUE(waitForLoadStop(*view));
    // Messages arrive in the order they were posted: once one sent now is in, the flood is,
    // and so are the tries before it.
    int tries = 0;
    // Every poll logs a new "after N" and then checks whether the last message is one of them. The
    // overall limit is 120 seconds.
    ASSERT_TRUE(waitFor(
        [&] {
            evaluate(*view, "console.log('after " + std::to_string(++tries) + "')");
            return !view->console.empty() && view->console.back().message.starts_with("after ");
        },
        120));
    // substr(6) skips "after " and reads the number of the probe that arrived. For example, "after
    // 4" gives 4.
    const int arrived = std::stoi(view->console.back().message.substr(6));

    ASSERT_GE(view->console.size(), 100u);
    // The first 100 messages are the start of the flood, in order, because the burst passes
    // through untouched.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(view->console[i].message, "flood " + std::to_string(i));
    std::uint64_t logged = 0, heldBack = 0;
    const std::string counted = " console messages of this page were not logged";
    for (const auto& m : view->console) {
        if (m.message.ends_with(counted)) {
            EXPECT_EQ(m.level, ConsoleLevel::warning);
            // A count line is a number followed by the fixed text, and that number is added to the
            // held-back total.
            heldBack += std::stoull(m.message.substr(0, m.message.size() - counted.size()));
        } else {
            ++logged;
        }
    }
    EXPECT_GT(heldBack, 0u) << "nothing was held back";
    EXPECT_LT(logged, static_cast<std::uint64_t>(flood));
    // Every message is either in the log or in a count.
    EXPECT_EQ(logged + heldBack, static_cast<std::uint64_t>(flood + arrived));
    const auto& beforeLast = view->console[view->console.size() - 2];
    // The count comes before the next message that gets through, so it sits just before the last
    // probe.
    EXPECT_TRUE(beforeLast.message.ends_with(counted)) << beforeLast.message;
}

TEST_F(WebViewEventsTest, ReportsHttpErrorsWithTheirFrameWithoutStoppingTheLoad) {
    // The 404 page loads an image that is also missing, which gives one main-frame HTTP error and
    // one subresource HTTP error.
    server_.route("/gone", {404, "<title>Gone</title><img src=\"/missing.png\">"});
    auto view = openView(server_.url("/gone"));
    ASSERT_TRUE(waitFor([&] { return view->httpErrors.size() >= 2 && !view->loadStops.empty(); }));

    auto find = [&](const std::string& path) {
        return std::find_if(view->httpErrors.begin(), view->httpErrors.end(),
                            [&](const HttpError& e) { return e.url == server_.url(path); });
    };
    ASSERT_NE(find("/gone"), view->httpErrors.end());
    EXPECT_TRUE(find("/gone")->mainFrame);
    EXPECT_EQ(find("/gone")->status, 404);
    ASSERT_NE(find("/missing.png"), view->httpErrors.end());
    EXPECT_FALSE(find("/missing.png")->mainFrame);
    EXPECT_EQ(find("/missing.png")->status, 404);
    // The error page's own body is shown: the navigation was not blocked.
    EXPECT_TRUE(waitFor([&] { return view->controller->title() == "Gone"; }));
    // A status of 404 is reported only as an HTTP error, and never as a load error.
    EXPECT_TRUE(view->loadErrors.empty());
}

TEST_F(WebViewEventsTest, ReportsLoadErrorsWithTypeDescriptionAndFrame) {
    // closedLocalPort supplies a local port where the connection is refused.
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedLocalPort()) + "/";
    server_.page("/with-broken-script", "<title>page</title><script src=\"" + refused + "script.js\"></script>");
    auto view = openView(server_.url("/with-broken-script"));
    ASSERT_TRUE(waitFor([&] { return !view->loadErrors.empty() && !view->loadStops.empty(); }));

    // The first load error is the script, which fails while the page itself loads fine.
    const LoadError subResource = view->loadErrors.front();
    EXPECT_EQ(subResource.url, refused + "script.js");
    EXPECT_FALSE(subResource.mainFrame);

    view->controller->loadUrl(refused);
    ASSERT_TRUE(waitFor([&] { return view->loadErrors.size() >= 2 && view->loadStops.size() >= 2; }));
    const LoadError mainFrame = view->loadErrors.back();
    EXPECT_EQ(mainFrame.url, refused);
    EXPECT_TRUE(mainFrame.mainFrame);
    for (const LoadError* error : {&subResource, &mainFrame}) {
        // The type joins a GLib error domain and its code with a colon.
        EXPECT_EQ(error->type, "g-io-error-quark:connection-refused");
        EXPECT_NE(error->description.find("refused"), std::string::npos) << error->description;
    }
}

}  // namespace
}  // namespace zephra::testing
