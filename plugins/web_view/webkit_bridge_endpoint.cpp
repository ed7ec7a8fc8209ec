#include "plugins/web_view/webkit_view_signals.h"

#include <memory>

#include "plugins/web_view/bridge_message.h"
#include "plugins/web_view/bridge_reply.h"
#include "plugins/web_view/bridge_shim.h"
#include "plugins/web_view/bridge_token.h"
#include "plugins/web_view/console_forwarder.h"
#include "plugins/web_view/dialog_asker.h"
#include "plugins/web_view/engine_text.h"
#include "plugins/web_view/web_origin.h"

namespace zephra::plugins::web_view {
namespace {

constexpr const char* bridgeHandlerFailedAnswer = R"({"ok":false,"error":"bridge handler failed"})";

// Answers the script, still referenced, for a later removal.
WebKitUserScript* addUserScript(WebKitUserContentManager* manager, const std::string& source,
                                WebKitUserContentInjectedFrames frames, const char* const* allowList = nullptr) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                      allowList, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    return script;
}

}  // namespace

void WebKitViewSignals::consoleMessage(WebKitUserContentManager*, JSCValue* value, gpointer self) {
    auto* controller = static_cast<WebKitViewController*>(self);
    // WebKit hands an opened window's messages to its opener's handlers: they belong to
    // the window this view opened last that is still there.
    if (consoleMessageFromOpenedWindow(value) && !controller->related_) controller = controller->latestRelatedView();
    if (controller) controller->handleConsoleMessage(value);
}

gboolean WebKitViewSignals::bridgeMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                              gpointer self) {
    static_cast<WebKitViewController*>(self)->handleBridgeMessage(value, reply);
    return TRUE;
}

void WebKitViewController::installUserContent(bool bridge) {
    webkit_user_script_unref(
        addUserScript(contentManager_, consoleForwarderScript(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES));
    webkit_user_script_unref(
        addUserScript(contentManager_, dialogAskerScript(dialogSecret_), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES));
    // Connected before registering, as WebKit advises, so no message is missed.
    g_signal_connect(contentManager_, "script-message-received::zephraConsole",
                     G_CALLBACK(WebKitViewSignals::consoleMessage), this);
    webkit_user_content_manager_register_script_message_handler(contentManager_, consoleMessageHandlerName, nullptr);
    if (!bridge) return;
    // The shim itself comes with the server's origin, in setBridgeHandler.
    g_signal_connect(contentManager_, "script-message-with-reply-received::zephraBridge",
                     G_CALLBACK(WebKitViewSignals::bridgeMessage), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(contentManager_, bridgeMessageHandlerName,
                                                                           nullptr);
}

void WebKitViewController::handleBridgeMessage(JSCValue* value, WebKitScriptMessageReply* reply) {
    auto pending = std::make_shared<BridgeReply>(reply, jsc_value_get_context(value));
    if (released_ || !bridgeHandler_) {
        pending->answer(noBridgeHandlerAnswer);
        return;
    }
    // The shim posts text; anything else was posted past it and carries no token.
    BridgeMessage message;
    if (jsc_value_is_string(value)) {
        // Measured in the engine first: a string longer than the limit in UTF-16 units is
        // longer in bytes too, and is refused before any of it is copied.
        const auto units = engineStringLength(value);
        if (!units || *units > maxBridgeMessageBytes) {
            pending->answer(bridgeMessageTooLargeAnswer);
            return;
        }
        gsize length = 0;
        GBytes* bytes = jsc_value_to_string_as_bytes(value);
        const auto* chars = static_cast<const char*>(g_bytes_get_data(bytes, &length));
        DecodedBridgeMessage decoded = decodeBridgeMessage(std::string_view(chars ? chars : "", length));
        g_bytes_unref(bytes);
        if (decoded.status == DecodedBridgeMessage::Status::tooLarge) {
            pending->answer(bridgeMessageTooLargeAnswer);
            return;
        }
        message.tokenValid = decoded.status == DecodedBridgeMessage::Status::ok && bridgeTokensEqual(decoded.token, token_);
        if (message.tokenValid) {
            message.origin = webOriginOf(decoded.origin);
            message.call = std::move(decoded.call);
        }
    }
    BridgeHandler handler = bridgeHandler_;  // the handler may replace itself
    try {
        handler(message, [pending](std::string answer) { pending->answer(answer); });
    } catch (...) {
        pending->answer(bridgeHandlerFailedAnswer);
    }
}

void WebKitViewController::handleConsoleMessage(JSCValue* value) {
    // Counted before anything is copied out of the message.
    if (!consoleLimit_.admit(g_get_monotonic_time())) return;
    auto message = consoleMessageFromScriptValue(value);
    if (!message) return;
    if (const std::uint64_t heldBack = consoleLimit_.takeHeldBack()) {
        deliver(events_.onConsoleMessage,
                ConsoleMessage{ConsoleLevel::warning, std::to_string(heldBack) + " console messages of this page were not logged"});
    }
    deliver(events_.onConsoleMessage, *message);
}

void WebKitViewController::setBridgeHandler(const std::string& serverBaseUrl, BridgeHandler handler) {
    bridgeHandler_ = std::move(handler);
    if (related_ || !contentManager_) return;
    const auto origin = webOriginOf(serverBaseUrl);
    if (origin == bridgeOrigin_) return;
    if (bridgeScript_) {
        webkit_user_content_manager_remove_script(contentManager_, bridgeScript_);
        webkit_user_script_unref(std::exchange(bridgeScript_, nullptr));
    }
    bridgeOrigin_ = origin;
    if (!origin) return;
    // The allow-list keeps the script, and the token in it, out of other hosts' documents.
    const std::string pattern = userScriptPatternFor(*origin);
    const char* allowList[] = {pattern.c_str(), nullptr};
    bridgeScript_ = addUserScript(contentManager_, bridgeShimScript(token_, *origin), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                  allowList);
}

void WebKitViewController::evaluateJavaScript(const std::string& script,
                                              std::function<void(std::optional<std::string>)> done) {
    if (!view_) {
        if (done) done(std::nullopt);
        return;
    }
    auto* pending = new std::function<void(std::optional<std::string>)>(std::move(done));
    webkit_web_view_evaluate_javascript(
        view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::function<void(std::optional<std::string>)>> done(
                static_cast<std::function<void(std::optional<std::string>)>*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
            std::optional<std::string> json;
            if (value) {
                char* chars = jsc_value_to_json(value, 0);
                // undefined has no JSON form; the script still succeeded.
                json = chars ? chars : "null";
                g_free(chars);
                g_object_unref(value);
            }
            if (error) g_error_free(error);
            if (*done) (*done)(std::move(json));
        },
        pending);
}

}  // namespace zephra::plugins::web_view
