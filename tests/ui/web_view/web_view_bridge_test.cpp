// The page bridge end to end: the shim in the page, the token, the handler, the reply.
#include <glib.h>

#include <nlohmann/json.hpp>

#include <regex>

#include "tests/ui/web_view/web_view_harness.h"

namespace zephra::testing {
namespace {

using plugins::web_view::BridgeMessage;

// Calls the bridge from the page and keeps what the promise settled with in
// window.bridgeResult: the answer as JSON text and whether it is a plain object.
std::string callingPage(const std::string& call) {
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
        std::string result;
        EXPECT_TRUE(waitFor([&] {
            result = evaluateText(view, "String(window.bridgeResult)");
            return result != "null" && result != "undefined";
        }));
        return result;
    }
};

TEST_F(WebViewBridgeTest, RoundTripKeepsArgumentsAndTheAnswersMemberOrder) {
    server_.page("/echo", callingPage("zephraDesktop.callHandler('echo', 1, 'a', {b: true})"));
    auto view = openView(server_.url("/echo"));
    std::vector<BridgeMessage> received;
    view->controller->setBridgeHandler([&](const BridgeMessage& message, std::function<void(std::string)> reply) {
        received.push_back(message);
        // Answered later from the main loop, as the application's asynchronous handlers do.
        auto* later = new std::function<void()>([reply] { reply(R"({"z":1,"ok":true,"a":{"y":2,"b":[1,"x"]}})"); });
        g_idle_add_full(
            G_PRIORITY_DEFAULT_IDLE,
            [](gpointer task) -> gboolean {
                (*static_cast<std::function<void()>*>(task))();
                return G_SOURCE_REMOVE;
            },
            later, [](gpointer task) { delete static_cast<std::function<void()>*>(task); });
    });

    EXPECT_EQ(awaitBridgeResult(*view), R"({"z":1,"ok":true,"a":{"y":2,"b":[1,"x"]}} plain=true)");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].json, R"({"name":"echo","args":[1,"a",{"b":true}]})");
    EXPECT_TRUE(received[0].tokenValid);
    EXPECT_EQ(received[0].pageUrl, server_.url("/echo"));
    // The token travels too, so the serialised call is longer than what the handler sees.
    EXPECT_GT(received[0].size, received[0].json.size());
}

TEST_F(WebViewBridgeTest, CallsNameTheDocumentThatMadeThemWhileTheViewMovesOn) {
    server_.page("/leaving", "<title>leaving</title>");
    server_.page("/next", "<title>next</title>");
    server_.hold("/next");
    auto view = openView(server_.url("/leaving"));
    ASSERT_TRUE(waitForLoadStop(*view));
    std::vector<BridgeMessage> received;
    view->controller->setBridgeHandler([&](const BridgeMessage& message, std::function<void(std::string)> reply) {
        received.push_back(message);
        reply(R"({"ok":true})");
    });

    // Once asked to load, the view shows the next address while the old page still runs.
    view->controller->loadUrl(server_.url("/next"));
    ASSERT_TRUE(waitFor([&] { return server_.requests().back().path == "/next"; }));
    ASSERT_EQ(view->controller->url(), server_.url("/next"));
    evaluate(*view, "zephraDesktop.callHandler('stillHere'); 1");
    ASSERT_TRUE(waitFor([&] { return !received.empty(); }));
    EXPECT_TRUE(received[0].tokenValid);
    EXPECT_EQ(received[0].json, R"({"name":"stillHere","args":[]})");
    EXPECT_EQ(received[0].pageUrl, server_.url("/leaving"));
    server_.release("/next");
    EXPECT_TRUE(waitForLoadStop(*view, 2));
}

TEST_F(WebViewBridgeTest, CallsThatBypassTheShimArriveWithoutAValidToken) {
    struct Case {
        std::string post;  // what the page hands to the message handler itself
        std::string json;
    };
    const std::vector<Case> cases = {
        {R"('{"name":"echo","args":[2]}')", R"({"name":"echo","args":[2]})"},
        {R"('{"token":"00000000000000000000000000000000","name":"echo","args":[3]}')", R"({"name":"echo","args":[3]})"},
        {R"('{"token":42,"name":"echo","args":[4]}')", R"({"name":"echo","args":[4]})"},
        // An object rather than text: WebKit hands it over with its members in no set order.
        {"{name: 'echo', args: [5]}", R"({"name":"echo","args":[5]})"},
    };
    for (const auto& c : cases) {
        server_.page("/forged", "<script>window.webkit.messageHandlers.zephraBridge.postMessage(" + c.post + ");</script>");
        auto view = openView(server_.url("/forged"));
        std::vector<BridgeMessage> received;
        view->controller->setBridgeHandler([&](const BridgeMessage& message, std::function<void(std::string)> reply) {
            received.push_back(message);
            reply(R"({"ok":false,"error":"refused"})");
        });
        ASSERT_TRUE(waitFor([&] { return !received.empty(); })) << c.post;
        EXPECT_FALSE(received[0].tokenValid) << c.post;
        EXPECT_EQ(nlohmann::json::parse(received[0].json, nullptr, false), nlohmann::json::parse(c.json)) << c.post;
        removeWidget(*view->widget);
    }
}

TEST_F(WebViewBridgeTest, AnswersWhatTheFacilityDecidesItself) {
    struct Case {
        std::string name;
        std::string call;
        bool withHandler;
        std::string handlerAnswer;
        std::string pageSees;
        int handlerCalls;
    };
    const std::vector<Case> cases = {
        {"no handler", "zephraDesktop.callHandler('echo')", false, "", R"({"ok":false,"error":"no bridge handler"} plain=true)", 0},
        {"over 1 MiB", "zephraDesktop.callHandler('echo', 'x'.repeat(1100000))", true, R"({"ok":true})",
         R"({"ok":false,"error":"bridge message too large"} plain=true)", 0},
        {"just under 1 MiB", "zephraDesktop.callHandler('echo', 'x'.repeat(1000000))", true, R"({"ok":true})",
         R"({"ok":true} plain=true)", 1},
        {"answer that is not JSON", "zephraDesktop.callHandler('echo')", true, "{ok: true", "rejected: invalid bridge answer",
         1},
    };
    for (const auto& c : cases) {
        server_.page("/call", callingPage(c.call));
        auto view = openView(server_.url("/call"));
        int calls = 0;
        if (c.withHandler) {
            view->controller->setBridgeHandler([&](const BridgeMessage& message, std::function<void(std::string)> reply) {
                calls++;
                EXPECT_LE(message.size, std::size_t{1024 * 1024}) << c.name;
                reply(c.handlerAnswer);
            });
        }
        EXPECT_EQ(awaitBridgeResult(*view), c.pageSees) << c.name;
        EXPECT_EQ(calls, c.handlerCalls) << c.name;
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
    auto view = openView(server_.url("/hooks"));
    std::vector<BridgeMessage> received;
    view->controller->setBridgeHandler([&](const BridgeMessage& message, std::function<void(std::string)> reply) {
        received.push_back(message);
        reply(R"({"ok":true})");
    });

    awaitBridgeResult(*view);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0].tokenValid);
    EXPECT_EQ(received[0].json, R"({"name":"peek","args":[{"x":1}]})");
    const std::string seen = evaluateText(*view, "window.seen.join(' | ')");
    EXPECT_EQ(seen.find("token"), std::string::npos) << seen;
    EXPECT_FALSE(std::regex_search(seen, std::regex("[0-9a-f]{32}"))) << seen;
}

TEST_F(WebViewBridgeTest, ShimIsOnlyInTheTopFrameAndCannotBeReplaced) {
    server_.page("/frame", "<script>parent.frameSees = 'frame sees ' + typeof window.zephraDesktop;</script>");
    server_.page("/top", "<title>top</title><iframe src=\"/frame\"></iframe>");
    auto view = openView(server_.url("/top"));
    ASSERT_TRUE(waitFor([&] { return evaluateText(*view, "String(window.frameSees)") != "undefined"; }));

    EXPECT_EQ(evaluateText(*view, "window.frameSees"), "frame sees undefined");
    EXPECT_EQ(evaluateText(*view, "typeof window.zephraDesktop"), "object");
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
