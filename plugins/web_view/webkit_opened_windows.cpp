/*
 * Answers WebKit's create signal for a new window. handleCreate builds a CreateWindowRequest with
 * a fresh id and hands it to the application's onCreateWindow, whose handler may make the view
 * through openRelatedView. A shared slot records the view made during that call and is closed once
 * the handler returns. The opener lists its related controllers with lifetime watches, and
 * latestRelatedView picks the newest one that is still alive and unreleased.
 */
#include "plugins/web_view/webkit_view_signals.h"

#include <memory>

namespace zephra::plugins::web_view {
namespace {

// Ids start at 1, and each call returns one more than the last.
std::uint64_t nextWindowId() {
    static std::uint64_t last = 0;
    return ++last;
}

// State shared between a create-window request and its openRelatedView.
struct RelatedViewSlot {
    // open stays true only while onCreateWindow runs; calls to openRelatedView after that create
    // nothing.
    bool open = true;
    WebKitWebView* view = nullptr;
    Gtk::Widget* widget = nullptr;
};

}  // namespace

GtkWidget* WebKitViewSignals::create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
    return static_cast<GtkWidget*>(static_cast<WebKitViewController*>(self)->handleCreate(action));
}

void* WebKitViewController::handleCreate(WebKitNavigationAction* action) {
    if (released_ || !events_.onCreateWindow) return nullptr;
    auto slot = std::make_shared<RelatedViewSlot>();
    CreateWindowRequest request;
    WebKitURIRequest* target = webkit_navigation_action_get_request(action);
    std::string url = target ? textOrEmpty(webkit_uri_request_get_uri(target)) : "";
    if (!url.empty()) request.url = url;
    request.windowId = nextWindowId();
    // The request carries the input count only when WebKit reports a user gesture.
    if (webkit_navigation_action_is_user_gesture(action)) request.userGesture = inputCount_;
    WebKitWebView* opener = view_;
    request.openRelatedView = [slot, opener](WebViewEvents events) -> Gtk::Widget* {
        if (!slot->open) return nullptr;
        // A second call within one request returns the same widget instead of making a second
        // view.
        if (slot->widget) return slot->widget;
        auto* related = new WebKitViewController(std::move(events), opener);
        if (WebKitViewController* openerController = WebKitViewSignals::controllerOf(opener)) {
            openerController->relatedViews_.emplace_back(related->lifetime_.watch(), related);
        }
        slot->view = related->view_;
        slot->widget = related->managedWidget();
        related->announceCreated(std::nullopt);
        return slot->widget;
    };
    creatingWindow_ = true;
    const bool handled = guarded("create-window", [&] { return events_.onCreateWindow(*this, request); });
    creatingWindow_ = false;
    slot->open = false;
    // If the handler declined or never opened a view, null is returned and WebKit opens no window.
    if (!handled || !slot->view) return nullptr;
    WebKitViewController* related = WebKitViewSignals::controllerOf(slot->view);
    if (!related || related->released_) return nullptr;
    // WebKit takes no reference: the widget stays owned by wherever the handler put it.
    return slot->view;
}

WebKitViewController* WebKitViewController::latestRelatedView() {
    // Entries whose watch reports the controller gone are dropped before any pointer is read. The
    // reverse walk then returns the newest unreleased view.
    std::erase_if(relatedViews_, [](const auto& entry) { return !entry.first.alive(); });
    for (auto it = relatedViews_.rbegin(); it != relatedViews_.rend(); ++it) {
        if (!it->second->released_) return it->second;
    }
    return nullptr;
}

}  // namespace zephra::plugins::web_view
