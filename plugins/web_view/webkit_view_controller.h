#pragma once
// One WebKitWebView with the application's settings, user scripts and bridge, reporting
// what happens in it to its WebViewEvents.
//
// The controller owns itself. It holds a toggle reference on the view, so it learns when
// the application has let go of the widget (its parent is gone): from then on no event
// reaches the application, and on the next idle the view and the controller are freed
// together, never inside a WebKit or GTK callback.
//
// One concern a file: this file's source keeps the view's lifetime, loads and own pages;
// the engine's signals are handled in webkit_navigation_events.cpp (loads, navigation and
// response policy, resources), webkit_opened_windows.cpp, webkit_script_dialogs.cpp,
// webkit_bridge_endpoint.cpp (the bridge, user scripts and the console) and
// webkit_view_downloads.cpp and webkit_view_permissions.cpp (permission requests and
// queries, capture state, notifications), all through webkit_view_signals.h.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/lifetime_token.h"
#include "plugins/web_view/console_rate_limit.h"
#include "plugins/web_view/download_starts.h"
#include "plugins/web_view/web_view.h"
#include "plugins/web_view/webkit_page_commands.h"
#include "plugins/web_view/webkit_site_permissions.h"

typedef struct _GObject GObject;
typedef struct _GtkEventController GtkEventController;
typedef struct _JSCValue JSCValue;
typedef struct _WebKitBackForwardListItem WebKitBackForwardListItem;
typedef struct _WebKitNavigationAction WebKitNavigationAction;
typedef struct _WebKitScriptMessageReply WebKitScriptMessageReply;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _WebKitUserScript WebKitUserScript;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitScriptDialog WebKitScriptDialog;

namespace zephra::plugins::web_view {

class WebKitViewController final : public WebViewController {
public:
    // A floating (managed) widget that starts loading `initialUrl` right after its
    // onCreated has been delivered from an idle callback.
    static Gtk::Widget* createView(const std::string& initialUrl, WebViewEvents events,
                                   const ViewOptions& options = {});

    void loadUrl(const std::string& url) override;
    void goBack() override;
    bool canGoBack() const override;
    std::string url() const override;
    std::string title() const override;
    void setBridgeHandler(const std::string& serverBaseUrl, BridgeHandler handler) override;
    void evaluateJavaScript(const std::string& script, std::function<void(std::optional<std::string>)> done) override;
    void showOwnPage(const std::string& html, const std::string& url) override;
    bool showsOwnPage() const override { return ownPage_; }
    PageCommands* commands() override { return commands_.get(); }
    bool responsive() const override;
    void terminateWebProcess() override;
    std::vector<WebViewController*> viewsSharingProcess() const override;
    CaptureState captureState() const override { return permissions_ ? permissions_->captureState() : CaptureState{}; }
    void setCaptureState(CaptureDevice device, CaptureActivity activity) override {
        if (permissions_) permissions_->setCaptureState(device, activity);
    }

private:
    WebKitBackForwardListItem* backTarget() const;
    // `opener` is the view whose page asked for this window, or null; `partner` a view
    // whose web process a new page shares, or null.
    WebKitViewController(WebViewEvents events, WebKitWebView* opener, WebKitWebView* partner = nullptr);
    ~WebKitViewController() override;

    Gtk::Widget* managedWidget();
    void announceCreated(std::optional<std::string> initialUrl);
    void installUserContent(bool bridge);
    void connectSignals();
    void teardown();
    // The live view this one opened last for a page, or null.
    WebKitViewController* latestRelatedView();

    template <typename Event, typename... Args>
    void deliver(const Event& event, Args&&... args);

    void* handleCreate(WebKitNavigationAction* action);
    void handleBridgeMessage(JSCValue* value, WebKitScriptMessageReply* reply);
    void handleConsoleMessage(JSCValue* value);
    bool handleScriptDialog(WebKitScriptDialog* dialog);
    WebKitSitePermissions::Sink sitePermissionSink();

    static void onToggle(void* self, GObject* view, int isLastRef);

    WebViewEvents events_;
    BridgeHandler bridgeHandler_;
    const std::string token_;
    const std::string dialogSecret_;  // marks the dialogs of this view's documents
    WebKitUserContentManager* contentManager_ = nullptr;
    WebKitUserScript* bridgeScript_ = nullptr;   // the shim, for the origin below
    std::optional<std::string> bridgeOrigin_;
    WebKitWebView* view_ = nullptr;
    GtkEventController* input_ = nullptr;  // owned by the view
    std::unique_ptr<WebKitPageCommands> commands_;
    std::unique_ptr<WebKitSitePermissions> permissions_;
    // Idle callbacks and completions check this before touching the controller.
    LifetimeToken lifetime_;
    bool released_ = false;
    bool teardownScheduled_ = false;
    bool loadRequested_ = false;
    bool ownPage_ = false;          // an own page is shown or on its way
    bool ownPageStarting_ = false;  // its load has not started yet
    bool ownPageDuringFailure_ = false;
    std::uint64_t inputCount_ = 0;  // presses seen in the view
    ConsoleRateLimit consoleLimit_;
    DownloadStarts downloadStarts_;
    bool creatingWindow_ = false;   // inside the engine's create request
    const bool related_;             // opened for a page, as its window
    std::vector<std::pair<LifetimeToken::Watch, WebKitViewController*>> relatedViews_;

    friend struct WebKitViewSignals;
};

}  // namespace zephra::plugins::web_view
