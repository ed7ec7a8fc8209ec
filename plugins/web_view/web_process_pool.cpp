#include "plugins/web_view/web_process_pool.h"

#include <webkit/webkit.h>

#include "plugins/web_view/web_origin.h"

namespace zephra::plugins::web_view {
namespace {

bool stillOn(ProcessGroups::View member, const std::string& origin) {
    const char* uri = webkit_web_view_get_uri(static_cast<WebKitWebView*>(const_cast<void*>(member)));
    return !uri || !*uri || webOriginOf(uri) == origin;
}

}  // namespace

WebProcessPool::WebProcessPool() : groups_(webProcessLimit(), webProcessesBeforePairing(), stillOn) {}

WebProcessPool& WebProcessPool::shared() {
    static WebProcessPool pool;
    return pool;
}

WebKitWebView* WebProcessPool::partnerFor(const std::string& origin) {
    const auto key = webOriginOf(origin);
    if (!key) return nullptr;
    return static_cast<WebKitWebView*>(const_cast<void*>(groups_.partnerFor(*key)));
}

void WebProcessPool::add(const std::string& origin, WebKitWebView* view, WebKitWebView* partner) {
    const auto key = webOriginOf(origin);
    if (!key) return;
    groups_.add(*key, view, partner);
    // Members leave as they are finalized, so no group holds a dangling view.
    g_object_weak_ref(G_OBJECT(view), [](gpointer pool, GObject* gone) { static_cast<WebProcessPool*>(pool)->groups_.remove(gone); },
                      this);
}

std::vector<WebKitWebView*> WebProcessPool::sharingWith(WebKitWebView* view) const {
    std::vector<WebKitWebView*> views;
    for (ProcessGroups::View other : groups_.sharingWith(view)) views.push_back(static_cast<WebKitWebView*>(const_cast<void*>(other)));
    return views;
}

}  // namespace zephra::plugins::web_view
