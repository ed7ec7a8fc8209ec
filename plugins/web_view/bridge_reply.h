#pragma once
// The answer to one bridge call, sent at most once as JSON text, which the shim parses:
// the page's promise resolves to the object it describes, members in the text's order.
#include <string>

typedef struct _WebKitScriptMessageReply WebKitScriptMessageReply;
typedef struct _JSCContext JSCContext;

namespace zephra::plugins::web_view {

class BridgeReply {
public:
    // `context` is the one the message arrived in; answer values are built there.
    BridgeReply(WebKitScriptMessageReply* reply, JSCContext* context);
    ~BridgeReply();
    BridgeReply(const BridgeReply&) = delete;
    BridgeReply& operator=(const BridgeReply&) = delete;

    // Text that is not JSON rejects the page's promise instead.
    void answer(const std::string& json);
    bool answered() const { return answered_; }

private:
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
    bool answered_ = false;
};

}  // namespace zephra::plugins::web_view
