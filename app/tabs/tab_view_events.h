#pragma once
// What happens to the tabs' views, published once by the web view host. Questions, new
// windows, downloads, problem pages, find and the page's bridge subscribe themselves; the
// page only composes them. Nothing outside the host keeps a view across a main-loop turn:
// a subscriber that needs a tab's view later asks the host for it again by the tab's id.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plugins/web_view/web_view.h"

namespace zephra::app {

// Each member is optional; the view passed along is valid only during the call.
struct TabViewListener {
    using View = plugins::web_view::WebViewController;
    // A tab's view reported its creation; again for a view made anew after unloading.
    std::function<void(const std::string& tabId, View&)> viewCreated;
    std::function<void(const std::string& tabId, View&, const std::string& url)> loadStarted;
    std::function<void(const std::string& tabId, View&)> loadStopped;
    std::function<void(const std::string& tabId, View&, const plugins::web_view::LoadError&)> loadFailed;
    std::function<void(const std::string& tabId, View&, plugins::web_view::ProcessEnd)> processEnded;
    // The tab's view is gone, because the tab closed or was unloaded to free memory: nothing
    // tied to that view may reach it any more. Told once the view has been freed.
    std::function<void(const std::string& tabId)> viewEnded;
    // The tab went away (after viewEnded when it had a view).
    std::function<void(const std::string& tabId)> tabClosed;

    // Questions to the application; the first subscriber that answers true has taken care of
    // it, as in WebViewEvents.
    std::function<bool(const std::string& tabId, View&, plugins::web_view::CreateWindowRequest&)> createWindow;
    std::function<bool(const std::string& tabId, plugins::web_view::ScriptDialog&)> scriptDialog;
    // A response to be saved; the first subscriber that accepts it keeps it.
    std::function<bool(plugins::web_view::DownloadRequest&)> download;
    // A page's permission request; the first subscriber that takes it decides it.
    std::function<bool(const std::string& tabId, plugins::web_view::PermissionRequest&)> permissionRequest;
    // What navigator.permissions.query answers: `state` starts as ask, a subscriber sets it.
    std::function<void(plugins::web_view::PermissionKind, const std::string& origin, plugins::web_view::PermissionState& state)>
        permissionQuery;
    std::function<void(const std::string& tabId, const plugins::web_view::CaptureState&)> captureChanged;
    // A page's notification; the first subscriber that shows it keeps it.
    std::function<bool(const std::string& tabId, std::shared_ptr<plugins::web_view::PageNotification>)> notification;
};

// A handle: copies share one list of subscribers, so the host that publishes, the page that
// composes and the subscribers may go in any order.
class TabViewEvents {
    struct Listeners {
        std::vector<std::pair<std::uint64_t, TabViewListener>> entries;
        std::uint64_t lastId = 0;
    };

public:
    // Ends its listener when destroyed; safe in either order with the publisher.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(std::weak_ptr<Listeners> listeners, std::uint64_t id) : listeners_(std::move(listeners)), id_(id) {}
        Subscription(Subscription&& other) noexcept : listeners_(std::move(other.listeners_)), id_(std::exchange(other.id_, 0)) {}
        Subscription& operator=(Subscription&& other) noexcept {
            if (this != &other) {
                end();
                listeners_ = std::move(other.listeners_);
                id_ = std::exchange(other.id_, 0);
            }
            return *this;
        }
        ~Subscription() { end(); }
        void end() {
            if (auto listeners = listeners_.lock()) {
                std::erase_if(listeners->entries, [this](const auto& entry) { return entry.first == id_; });
            }
            listeners_.reset();
        }

    private:
        std::weak_ptr<Listeners> listeners_;
        std::uint64_t id_ = 0;
    };

    [[nodiscard]] Subscription subscribe(TabViewListener listener) {
        listeners_->entries.emplace_back(++listeners_->lastId, std::move(listener));
        return Subscription(listeners_, listeners_->lastId);
    }

    // Tells every subscriber with that member, in subscription order. A listener may end
    // subscriptions (its own included) while it runs; those ended before their turn are skipped.
    template <auto member, typename... Args>
    void publish(Args&&... args) const {
        forEach<member>([&](const auto& call) {
            call(args...);
            return false;
        });
    }

    // Asks subscribers in order until one answers true.
    template <auto member, typename... Args>
    bool ask(Args&&... args) const {
        bool taken = false;
        forEach<member>([&](const auto& call) { return taken = call(args...); });
        return taken;
    }

private:
    template <auto member, typename Visit>
    void forEach(Visit visit) const {
        // Held here: a listener may destroy the publisher.
        const std::shared_ptr<Listeners> listeners = listeners_;
        const auto snapshot = listeners->entries;
        for (const auto& [id, listener] : snapshot) {
            const auto& call = listener.*member;
            const bool subscribed = std::any_of(listeners->entries.begin(), listeners->entries.end(),
                                                [id = id](const auto& e) { return e.first == id; });
            if (!call || !subscribed) continue;
            if (visit(call)) return;
        }
    }

    std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
};

}  // namespace zephra::app
