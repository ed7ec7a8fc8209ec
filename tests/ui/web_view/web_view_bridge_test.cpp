// The page bridge end to end: the shim in the page, the token, the handler, the reply.
#include <glib.h>

#include <nlohmann/json.hpp>

#include <regex>

#include "plugins/web_view/bridge_message.h"
#include "plugins/web_view/web_origin.h"
#include "tests/ui/web_view/engine_copy_watch.h"
#include "tests/ui/web_view/web_view_harness.h"

namespace zephra::testing {
namespace {

using plugins::web_view::BridgeMessage;
using plugins::web_view::maxBridgeMessageBytes;

// Calls the bridge from the page and keeps what the promise settled with in
// window.bridgeResult: the answer as JSON text and whether it is a plain object.
std::string callingPage(const std::string& call) {
    // window.bridgeResult stays null until the promise settles, then holds the answer's JSON with
    // plain=true or false, or "rejected: " and the error's message.
    return "<title>calling</title><script>"
           "window.bridgeResult = null;"
           "(" + call + ").then("
           "  function (r) { window.bridgeResult = JSON.stringify(r) + ' plain=' + (Object.getPrototypeOf(r) === Object.prototype); },"
           "  function (e) { window.bridgeResult = 'rejected: ' + (e && e.message || e); });"
           "</script>";
}

class WebViewBridgeTest : public WebViewTest {
protected:
    // Before the page has run, and while the call is pending, there is nothing to read.
    std::string awaitBridgeResult(RecordedView& view) {
        // "null" means not settled yet and "undefined" that the script has not run; after a
        // timeout the last value read is still returned, with a failure recorded.
        std::string result;
        EXPECT_TRUE(waitFor([&] {
            result = evaluateText(view, "String(window.bridgeResult)");
            return result != "null" && result != "undefined";
        }));
        return result;
    }

    // What the probe page wrote into its title once it ran.
    std::string probed(RecordedView& view) {
        // Clearing titles makes the next call wait for a title from the next load rather than
        // return this one again.
        std::string title;
        EXPECT_TRUE(waitFor([&] {
            title = view.titles.empty() ? "" : view.titles.back();
            return title.starts_with("bridge ");
        }));
        view.titles.clear();
        return title;
    }

    // The origin the native side should report for the server's pages, compared with what handlers
    // receive.
    std::string serverOrigin() { return *plugins::web_view::webOriginOf(server_.url("/")); }

    // A view with the bridge for the test server's pages whose handler records every call.
    std::shared_ptr<RecordedView> openRecording(const std::string& path, std::vector<BridgeMessage>& received,
                                                std::string answer = R"({"ok":true})") {
        // The bridge is set for the server root's origin; received is captured by reference and
        // gets every call, and each call is answered with the same text.
        return openView(server_.url(path), server_.url("/"), [&received, answer](const BridgeMessage& message, auto reply) {
            received.push_back(message);
            reply(answer);
        });
    }
};

TEST_F(WebViewBridgeTest, RoundTripKeepsArgumentsAndTheAnswersMemberOrder) {
    server_.page("/echo", callingPage("zephraDesktop.callHandler('echo', 1, 'a', {b: true})"));
    std::vector<BridgeMessage> received;
    auto view = openView(server_.url("/echo"), server_.url("/"), [&](const BridgeMessage& message, auto reply) {
        received.push_back(message);
        // Answered later from the main loop, as the application's asynchronous handlers do.
        auto* later = new std::function<void()>([reply] { reply(R"({"z":1,"ok":true,"a":{"y":2,"b":[1,"x"]}})"); });
        // The reply is sent from an idle callback after the handler has returned; the destroy
        // notify frees the heap function once the source is removed.
        g_idle_add_full(
            G_PRIORITY_DEFAULT_IDLE,
            [](gpointer task) -> gboolean {
                (*static_cast<std::function<void()>*>(task))();
                return G_SOURCE_REMOVE;
            },
            later, [](gpointer task) { delete static_cast<std::function<void()>*>(task); });
    });

    // The page sees members in the handler's order z, ok, a, nested ones too, as a plain object.
    EXPECT_EQ(awaitBridgeResult(*view), R"({"z":1,"ok":true,"a":{"y":2,"b":[1,"x"]}} plain=true)");
    ASSERT_EQ(received.size(), 1u);
    // The handler gets the call as name and args JSON, with a valid token and the server's origin.
    EXPECT_EQ(received[0].call, R"({"name":"echo","args":[1,"a",{"b":true}]})");
    EXPECT_TRUE(received[0].tokenValid);
    EXPECT_EQ(received[0].origin, serverOrigin());
}

// The shim goes only into top-level documents whose origin is the server's: not into
// another port of the same host, nor into a page of the server's address whose origin the
// server made opaque.
TEST_F(WebViewBridgeTest, OnlyDocumentsOfTheServersOriginGetTheBridge) {
    TestHttpServer other;
    const std::string probe = "<script>document.title = 'bridge ' + typeof window.zephraDesktop;</script>";
    server_.page("/own", probe);
    // The sandbox policy with allow-scripts still runs the probe but gives the document an opaque
    // origin.
    server_.route("/sandboxed", TestHttpServer::Response{200, probe, {{"Content-Security-Policy", "sandbox allow-scripts"}}});
    other.page("/other", probe);
    struct Case {
        std::string url;
        std::string title;
    };
    const std::vector<Case> cases = {
        {server_.url("/own"), "bridge object"},
        {other.url("/other"), "bridge undefined"},
        {server_.url("/sandboxed"), "bridge undefined"},
    };
    for (const auto& c : cases) {
        std::vector<BridgeMessage> received;
        auto view = openView(c.url, server_.url("/"), [&](const BridgeMessage& message, auto reply) {
            received.push_back(message);
            reply("{}");
        });
        EXPECT_EQ(probed(*view), c.title) << c.url;
        // Each case's view is taken away before the next case opens one.
        removeWidget(*view->widget);
    }
}

TEST_F(WebViewBridgeTest, ANewBaseUrlMovesTheBridgeToItsOrigin) {
    TestHttpServer other;
    const std::string probe = "<script>document.title = 'bridge ' + typeof window.zephraDesktop;</script>";
    server_.page("/probe", probe);
    other.page("/probe", probe);
    std::vector<BridgeMessage> received;
    auto view = openRecording("/probe", received);
    EXPECT_EQ(probed(*view), "bridge object");

    // Moves the bridge to the other server's origin: its page now gets the shim, and the first
    // server's page no longer does.
    view->controller->setBridgeHandler(other.url("/"), [](const BridgeMessage&, auto reply) { reply("{}"); });
    view->controller->loadUrl(other.url("/probe"));
    EXPECT_EQ(probed(*view), "bridge object");
    view->controller->loadUrl(server_.url("/probe"));
    EXPECT_EQ(probed(*view), "bridge undefined");
}

TEST_F(WebViewBridgeTest, CallsThatBypassTheShimArriveWithoutATokenOrAnything) {
    const std::string origin = serverOrigin();
    const std::vector<std::string> posts = {
        R"('{"name":"echo","args":[2]}')",
        // The shim's own form, with a made-up token.
        "'00000000000000000000000000000000\\n" + origin + "\\n{\"name\":\"echo\",\"args\":[3]}'",
        // An object rather than text.
        "{name: 'echo', args: [5]}",
    };
    for (const auto& post : posts) {
        server_.page("/forged", "<script>window.webkit.messageHandlers.zephraBridge.postMessage(" + post + ");</script>");
        std::vector<BridgeMessage> received;
        auto view = openRecording("/forged", received, R"({"ok":false,"error":"refused"})");
        // Each forged post still reaches the handler, with tokenValid false, no origin and an
        // empty call, so the handler decides what to answer.
        ASSERT_TRUE(waitFor([&] { return !received.empty(); })) << post;
        EXPECT_FALSE(received[0].tokenValid) << post;
        EXPECT_EQ(received[0].origin, std::nullopt) << post;
        EXPECT_EQ(received[0].call, "") << post;
        removeWidget(*view->widget);
    }
}

TEST_F(WebViewBridgeTest, AnswersWhatTheFacilityDecidesItself) {
    struct Case {
        std::string name;
        std::string call;
        std::string handlerAnswer;
        std::string pageSees;
        int handlerCalls;
    };
    const std::string raw = "window.webkit.messageHandlers.zephraBridge.postMessage";
    // 1,100,000 characters exceed the limit, through the shim or raw, and the facility answers too
    // large itself without calling the handler; 1,000,000 stays under and reaches it. A raw
    // postMessage resolves with the reply text, hence JSON.parse; an answer that is not JSON
    // rejects the page's promise.
    const std::vector<Case> cases = {
        {"over 1 MiB through the shim", "zephraDesktop.callHandler('echo', 'x'.repeat(1100000))", R"({"ok":true})",
         R"({"ok":false,"error":"bridge message too large"} plain=true)", 0},
        {"over 1 MiB past the shim", raw + "('x'.repeat(1100000)).then(JSON.parse)", R"({"ok":true})",
         R"({"ok":false,"error":"bridge message too large"} plain=true)", 0},
        {"just under 1 MiB", "zephraDesktop.callHandler('echo', 'x'.repeat(1000000))", R"({"ok":true})",
         R"({"ok":true} plain=true)", 1},
        {"answer that is not JSON", "zephraDesktop.callHandler('echo')", "{ok: true", "rejected: invalid bridge answer", 1},
    };
    for (const auto& c : cases) {
        server_.page("/call", callingPage(c.call));
        std::vector<BridgeMessage> received;
        auto view = openRecording("/call", received, c.handlerAnswer);
        EXPECT_EQ(awaitBridgeResult(*view), c.pageSees) << c.name;
        EXPECT_EQ(static_cast<int>(received.size()), c.handlerCalls) << c.name;
        removeWidget(*view->widget);
    }
}

// The limit holds before the message leaves the engine: text longer than it in UTF-16
// units is refused uncopied, and text within it in units but over it in bytes costs at
// most three bytes a unit.
TEST_F(WebViewBridgeTest, MessagesOverTheLimitAreRefusedBeforeTheyAreCopied) {
    const std::string raw = "window.webkit.messageHandlers.zephraBridge.postMessage";
    struct Case {
        std::string name, text;
        std::size_t largestCopy;
    } cases[] = {
        {"just over in units", "'x'.repeat(1100000)", maxBridgeMessageBytes},
        {"far over in units", "'x'.repeat(8000000)", maxBridgeMessageBytes},
        {"within in units, over in bytes", "'\\u00e9'.repeat(700000)", 3 * maxBridgeMessageBytes},
    };
    // x is one UTF-8 byte, so a copy must stay under the limit; é is two, so 700,000 units are
    // within the limit but 1,400,000 bytes, and at three bytes a unit a copy stays under three
    // limits.
    for (const auto& c : cases) {
        server_.page("/call", callingPage(raw + "(" + c.text + ").then(JSON.parse)"));
        std::vector<BridgeMessage> received;
        // Reset before the view opens, so only this page's copies count.
        resetEngineCopies();
        auto view = openRecording("/call", received);
        EXPECT_EQ(awaitBridgeResult(*view), R"({"ok":false,"error":"bridge message too large"} plain=true)") << c.name;
        EXPECT_TRUE(received.empty()) << c.name;
        EXPECT_LT(largestEngineCopy(), c.largestCopy) << c.name;
        removeWidget(*view->widget);
    }
}

TEST_F(WebViewBridgeTest, PageScriptsHookingTheWayOutDoNotSeeTheToken) {
    // Every place a page could listen on: the handler's postMessage, toJSON of anything
    // serialised, and the promise machinery.
    server_.page("/hooks", callingPage(R"((function () {
        window.seen = [];
        var handler = window.webkit.messageHandlers.zephraBridge;
        var original = handler.postMessage;
        try { handler.postMessage = function (m) { window.seen.push(String(m)); return original.call(handler, m); }; } catch (e) {}
        var stringify = JSON.stringify;
        JSON.stringify = function (v) { window.seen.push('stringify ' + Object.keys(Object(v)).join()); return stringify.apply(JSON, arguments); };
        Object.prototype.toJSON = function () {
            window.seen.push('toJSON ' + Object.keys(this).join());
            return Array.isArray(this) ? Array.prototype.slice.call(this) : Object.assign({}, this);
        };
        var then = Promise.prototype.then;
        Promise.prototype.then = function (f, r) { window.seen.push('then ' + String(f)); return then.call(this, f, r); };
        return zephraDesktop.callHandler('peek', {x: 1});
    })())"));
    std::vector<BridgeMessage> received;
    auto view = openRecording("/hooks", received);

    // Awaited only so the call has finished; the answer itself is not checked.
    awaitBridgeResult(*view);
    ASSERT_EQ(received.size(), 1u);
    // Despite the hooks, the call arrives with a valid token and its args unchanged.
    EXPECT_TRUE(received[0].tokenValid);
    EXPECT_EQ(received[0].call, R"({"name":"peek","args":[{"x":1}]})");
    // Nothing the hooks saw may hold the word token or any run of 32 lowercase hex characters, the
    // token's shape.
    const std::string seen = evaluateText(*view, "window.seen.join(' | ')");
    EXPECT_EQ(seen.find("token"), std::string::npos) << seen;
    EXPECT_FALSE(std::regex_search(seen, std::regex("[0-9a-f]{32}"))) << seen;
}

TEST_F(WebViewBridgeTest, ShimIsOnlyInTheTopFrameAndCannotBeReplaced) {
    server_.page("/frame", "<script>parent.frameSees = 'frame sees ' + typeof window.zephraDesktop;</script>");
    server_.page("/top", "<title>top</title><iframe src=\"/frame\"></iframe>");
    std::vector<BridgeMessage> received;
    auto view = openRecording("/top", received);
    // Waits until the frame's script has written into the parent.
    ASSERT_TRUE(waitFor([&] { return evaluateText(*view, "String(window.frameSees)") != "undefined"; }));

    EXPECT_EQ(evaluateText(*view, "window.frameSees"), "frame sees undefined");
    EXPECT_EQ(evaluateText(*view, "typeof window.zephraDesktop"), "object");
    // Each attempt is in try, since writing to a frozen object can throw; the expected text shows
    // the global unchanged, the shim frozen, only callHandler enumerable, and {} as its JSON,
    // since functions are left out.
    EXPECT_EQ(evaluateText(*view, R"((function () {
        var original = window.zephraDesktop;
        try { window.zephraDesktop = {callHandler: function () {}}; } catch (e) {}
        try { delete window.zephraDesktop; } catch (e) {}
        try { original.callHandler = function () {}; } catch (e) {}
        try { original.token = 'read'; } catch (e) {}
        return [window.zephraDesktop === original, Object.isFrozen(original), Object.keys(original).join(','),
                JSON.stringify(original)].join(' ');
    })())"),
              "true true callHandler {}");
}

}  // namespace
}  // namespace zephra::testing
