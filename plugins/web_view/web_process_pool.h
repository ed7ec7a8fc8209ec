#pragma once
// The engine side of ProcessGroups: which live view a new one is created related to, so
// that it runs in that view's web process, and which views share a view's process.
#include <string>
#include <vector>

#include "plugins/web_view/process_groups.h"

typedef struct _WebKitWebView WebKitWebView;

namespace zephra::plugins::web_view {

class WebProcessPool {
public:
    WebProcessPool();
    WebProcessPool(const WebProcessPool&) = delete;
    WebProcessPool& operator=(const WebProcessPool&) = delete;

    // The one pool of the program.
    static WebProcessPool& shared();

    // A live view whose process a new view of `origin` should join, or null.
    WebKitWebView* partnerFor(const std::string& origin);
    // Follows `view` until it is finalized; `partner` is what partnerFor answered.
    void add(const std::string& origin, WebKitWebView* view, WebKitWebView* partner);
    std::vector<WebKitWebView*> sharingWith(WebKitWebView* view) const;

private:
    ProcessGroups groups_;
};

}  // namespace zephra::plugins::web_view
