#pragma once
// A web view facility without WebKit: each view is a plain widget whose events the test
// fires by hand.
#include <gtkmm/label.h>
#include <glibmm/main.h>

#include <map>
#include <memory>

#include "plugins/web_view/web_view.h"

namespace zephra::testing {

class FakeWebView : public plugins::web_view::WebViewController {
public:
    plugins::web_view::WebViewEvents events;
    std::vector<std::string> loads;  // every URL the view was asked to load, the first one too
    bool history = false;
    int backs = 0;
    std::string currentUrl, currentTitle;
    BridgeHandler bridge;
    Gtk::Widget* widget = nullptr;  // the view's widget, while it lives

    void loadUrl(const std::string& url) override { loads.push_back(url); }
    void goBack() override {
        ++backs;
        history = false;
    }
    bool canGoBack() const override { return history; }
    std::string url() const override { return currentUrl; }
    std::string title() const override { return currentTitle; }
    std::string bridgeBaseUrl;  // where the shim would go
    void setBridgeHandler(const std::string& serverBaseUrl, BridgeHandler handler) override {
        bridgeBaseUrl = serverBaseUrl;
        bridge = std::move(handler);
    }
    void evaluateJavaScript(const std::string&, std::function<void(std::optional<std::string>)> done) override { done(std::nullopt); }
    int terminations = 0;
    void terminateWebProcess() override { ++terminations; }
    std::vector<WebViewController*> sharingProcess;  // what viewsSharingProcess answers
    std::vector<WebViewController*> viewsSharingProcess() const override { return sharingProcess; }
    std::vector<std::pair<std::string, std::string>> ownPages;  // html and address of each own page shown
    bool ownPage = false;
    void showOwnPage(const std::string& html, const std::string& url) override {
        ownPages.emplace_back(html, url);
        ownPage = true;
    }
    bool showsOwnPage() const override { return ownPage; }

    // As the page would report them.
    void finishLoad(const std::string& url) {
        currentUrl = url;
        ownPage = false;
        if (events.onLoadStart) events.onLoadStart(*this, url);
        if (events.onLoadStop) events.onLoadStop(*this, url);
    }
};

class FakeWebViewFacility : public plugins::web_view::WebViewFacility {
public:
    // Views by the URL they were created with, in creation order.
    std::vector<std::shared_ptr<FakeWebView>> views;
    bool reportCreation = true;

    Gtk::Widget* createView(const std::string& initialUrl, plugins::web_view::WebViewEvents events) override {
        auto view = std::make_shared<FakeWebView>();
        view->events = std::move(events);
        view->loads.push_back(initialUrl);
        views.push_back(view);
        auto* widget = Gtk::make_managed<Gtk::Label>(initialUrl);
        widget->set_selectable(true);  // takes the keyboard focus, as web views do
        // The view lives as long as its widget, like the real one.
        view->widget = widget;
        widget->signal_destroy().connect([view] {
            view->events = {};
            view->widget = nullptr;
        });
        if (reportCreation) created(*view);
        return widget;
    }
    // Scheme, host and a port other than the default, as the engine serialises origins.
    std::optional<std::string> originOf(const std::string& url) const override {
        GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
        if (!uri) return std::nullopt;
        std::optional<std::string> origin;
        const std::string scheme = g_uri_get_scheme(uri);
        const int port = g_uri_get_port(uri);
        if ((scheme == "http" || scheme == "https") && g_uri_get_host(uri) && *g_uri_get_host(uri)) {
            const bool defaultPort = port < 0 || (scheme == "http" && port == 80) || (scheme == "https" && port == 443);
            origin = scheme + "://" + g_uri_get_host(uri) + (defaultPort ? "" : ":" + std::to_string(port));
        }
        g_uri_unref(uri);
        return origin;
    }
    void created(FakeWebView& view) {
        if (view.events.onCreated) view.events.onCreated(view);
    }
};

}  // namespace zephra::testing
