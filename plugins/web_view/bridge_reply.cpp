#include "plugins/web_view/bridge_reply.h"

#include <webkit/webkit.h>

#include <nlohmann/json.hpp>

namespace zephra::plugins::web_view {

BridgeReply::BridgeReply(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}

// A reply dropped unanswered resolves the page's promise with undefined (WebKit's rule).
BridgeReply::~BridgeReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
}

void BridgeReply::answer(const std::string& json) {
    if (answered_) return;
    answered_ = true;
    // Checked first so that JavaScriptCore never sees text it would throw on.
    if (!nlohmann::json::accept(json)) {
        webkit_script_message_reply_return_error_message(reply_, "invalid bridge answer");
        return;
    }
    // Text, not a value: WebKit would reorder an object's members on the way.
    JSCValue* value = jsc_value_new_string(context_, json.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
}

}  // namespace zephra::plugins::web_view
