#pragma once
// The page's deep-link hooks: zephra: links from the receiver open in the active tab. A
// link that comes before any web view exists waits (the newest one only) and is tried
// again after each frame until the view is there. Bringing the window forward is the
// host's: it presents the window with the launch's own activation token.
#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/settings/server_config.h"
#include "app/support/task.h"
#include "plugins/deep_links/deep_link_receiver.h"
#include "plugins/web_view/web_view.h"

namespace zephra::app {

struct DeepLinkTargets {
    // The active tab's view, or null before it exists.
    std::function<plugins::web_view::WebViewController*()> activeController;
    // Whose frames the retry waits for.
    Gtk::Widget& frames;
};

class PageDeepLinks {
public:
    // `appLinks` may be null: a host without the facility delivers no links.
    PageDeepLinks(plugins::deep_links::DeepLinkReceiver* appLinks, const ServerConfig& config, DeepLinkTargets targets);
    ~PageDeepLinks();
    PageDeepLinks(const PageDeepLinks&) = delete;
    PageDeepLinks& operator=(const PageDeepLinks&) = delete;

    // Subscribes, then asks for the initial link; the caller does not wait.
    void start() { _initDeepLinks().detach(); }
    const std::optional<std::string>& pending() const { return _pendingDeepLink; }

private:
    Task<void> _initDeepLinks();
    void _onDeepLink(const std::string& link);
    void _applyPendingDeepLink();

    plugins::deep_links::DeepLinkReceiver* _appLinks;
    const ServerConfig& config_;
    DeepLinkTargets targets_;
    std::unique_ptr<plugins::deep_links::DeepLinkReceiver::Subscription> _linkSubscription;
    std::optional<std::string> _pendingDeepLink;
    LifetimeToken lifetime_;
};

}  // namespace zephra::app
