#include "plugins/web_view/shared_processes.h"

#include <webkit/webkit.h>

#include <algorithm>

#include "plugins/web_view/web_origin.h"

namespace zephra::plugins::web_view {

struct SharedProcesses::Member {
    GWeakRef view;
    explicit Member(WebKitWebView* target) { g_weak_ref_init(&view, target); }
    ~Member() { g_weak_ref_clear(&view); }
};

SharedProcesses::SharedProcesses() = default;
SharedProcesses::~SharedProcesses() = default;

WebKitWebView* SharedProcesses::partnerFor(const std::string& origin) {
    const auto known = webOriginOf(origin);
    if (!known) return nullptr;
    const std::string& key = *known;
    auto found = members_.find(key);
    if (found == members_.end()) return nullptr;
    auto& members = found->second;
    WebKitWebView* partner = nullptr;
    std::erase_if(members, [&](const std::unique_ptr<Member>& member) {
        auto* view = static_cast<WebKitWebView*>(g_weak_ref_get(&member->view));
        if (!view) return true;
        const char* uri = webkit_web_view_get_uri(view);
        if (!partner && (!uri || !*uri || webOriginOf(uri) == key)) partner = view;
        g_object_unref(view);
        return false;
    });
    return partner;  // parented by the application, so alive until the loop runs again
}

void SharedProcesses::add(const std::string& origin, WebKitWebView* view) {
    if (const auto key = webOriginOf(origin)) members_[*key].push_back(std::make_unique<Member>(view));
}

}  // namespace zephra::plugins::web_view
