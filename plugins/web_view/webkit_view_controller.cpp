/*
 * Creates the self-owning controller for one WebKit view and runs that view's life. createView may
 * pick a partner view whose web process a new view shares, then builds the controller, registers
 * it with the process pool and queues onCreated and the first load. The constructor stores the
 * controller on the view under controllerKey, holds a toggle reference and connects each handler
 * with the controller as data. When that toggle reference becomes the view's last, onToggle queues
 * teardown on idle, which disconnects everything, drops the references and deletes the controller.
 */
#include "plugins/web_view/webkit_view_controller.h"

#include <gtkmm/widget.h>

#include "plugins/web_view/bridge_token.h"
#include "plugins/web_view/context_menu_policy.h"
#include "plugins/web_view/file_chooser_portal.h"
#include "common/run_on_idle.h"
#include "plugins/web_view/web_process_pool.h"
#include "plugins/web_view/web_view_session.h"
#include "plugins/web_view/web_view_settings.h"
#include "plugins/web_view/webkit_view_signals.h"

namespace zephra::plugins::web_view {

Gtk::Widget* WebKitViewController::createView(const std::string& initialUrl, WebViewEvents events,
                                              const ViewOptions& options) {
    WebProcessPool& pool = WebProcessPool::shared();
    const std::string& origin = options.sharedProcessOrigin;
    // A partner is looked up only when options name a shared-process origin; the pool may also
    // have none for it.
    WebKitWebView* partner = origin.empty() ? nullptr : pool.partnerFor(origin);
    // A view made related to one that is inside its create request becomes that page's
    // opened window (window.opener set, so no bridge): it gets a process of its own instead.
    if (partner) {
        WebKitViewController* partnerController = WebKitViewSignals::controllerOf(partner);
        // controllerOf is null for a view whose controller has already cleared its key in
        // teardown.
        if (!partnerController || partnerController->creatingWindow_) partner = nullptr;
    }
    // The controller is deleted only by its own teardown, never by the caller.
    auto* controller = new WebKitViewController(std::move(events), nullptr, partner);
    if (!origin.empty()) pool.add(origin, controller->view_, partner);
    Gtk::Widget* widget = controller->managedWidget();
    // Only queues work on an idle callback, so the widget is returned before onCreated reaches the
    // application.
    controller->announceCreated(initialUrl);
    return widget;
}

// Two separate tokens are drawn, one for the bridge and one for this view's dialogs; related_ is
// true only for views opened as a page's window.
WebKitViewController::WebKitViewController(WebViewEvents events, WebKitWebView* opener, WebKitWebView* partner)
    : events_(std::move(events)), token_(newBridgeToken()), dialogSecret_(newBridgeToken()), contentManager_(webkit_user_content_manager_new()),
      related_(opener != nullptr) {
    // Opened windows get no bridge, so only a view without an opener installs it.
    installUserContent(/*bridge=*/opener == nullptr);
    // The static initializer runs once per process: the shared session's download-started handler
    // has no data, because its handler finds the controller through the view.
    static const bool downloadsFollowed = [] {
        g_signal_connect(sharedNetworkSession(), "download-started", G_CALLBACK(WebKitViewSignals::downloadStarted), nullptr);
        return true;
    }();
    (void)downloadsFollowed;
    WebKitSettings* settings = newPersistentWebViewSettings();
    // A related view shares the other view's web process and network session; for an
    // opener that also keeps the page's window.opener.
    WebKitWebView* relatedTo = opener ? opener : partner;
    // A related view takes its web context and network session from the view it is related to, so
    // only an unrelated view names the shared ones.
    GObject* view = relatedTo ? G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", relatedTo, "settings", settings,
                                                   "user-content-manager", contentManager_, nullptr))
                           : G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", sharedWebContext(),
                                                   "network-session", sharedNetworkSession(), "settings", settings,
                                                   "user-content-manager", contentManager_, nullptr));
    g_object_unref(settings);
    view_ = WEBKIT_WEB_VIEW(view);
    webkit_web_view_set_zoom_level(view_, 1.0);
    commands_ = std::make_unique<WebKitPageCommands>(view_);
    // Lets handlers that are given only the view, such as downloads and opened windows, find the
    // controller; teardown clears it.
    g_object_set_data(view, controllerKey, this);
    // Stands in for the floating reference's owner until the application parents the
    // widget; its notification tells when the application has dropped it again.
    g_object_add_toggle_ref(view, &WebKitViewController::onToggle, this);
    // Runs last because it builds permissions_ and the input controller from view_.
    connectSignals();
}

WebKitViewController::~WebKitViewController() = default;

// Each view handler gets this as its data, so teardown's disconnect by data removes them all at
// once.
void WebKitViewController::connectSignals() {
    g_signal_connect(view_, "load-changed", G_CALLBACK(WebKitViewSignals::loadChanged), this);
    g_signal_connect(view_, "notify::uri", G_CALLBACK(WebKitViewSignals::uriChanged), this);
    g_signal_connect(view_, "notify::title", G_CALLBACK(WebKitViewSignals::titleChanged), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(WebKitViewSignals::loadFailed), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(WebKitViewSignals::decidePolicy), this);
    g_signal_connect(view_, "resource-load-started", G_CALLBACK(WebKitViewSignals::resourceLoadStarted), this);
    g_signal_connect(view_, "create", G_CALLBACK(WebKitViewSignals::create), this);
    g_signal_connect(view_, "close", G_CALLBACK(WebKitViewSignals::close), this);
    g_signal_connect(view_, "script-dialog", G_CALLBACK(WebKitViewSignals::scriptDialog), this);
    g_signal_connect(view_, "notify::is-web-process-responsive", G_CALLBACK(WebKitViewSignals::responsivenessChanged),
                     this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(WebKitViewSignals::webProcessTerminated), this);
    // The capture phase lets inputEvent see presses before WebKit handles them.
    input_ = gtk_event_controller_legacy_new();
    gtk_event_controller_set_propagation_phase(input_, GTK_PHASE_CAPTURE);
    g_signal_connect(input_, "event", G_CALLBACK(WebKitViewSignals::inputEvent), this);
    gtk_widget_add_controller(GTK_WIDGET(view_), input_);
    applyContextMenuPolicy(view_);
    routeFileChoosersThroughPortal(view_);
    permissions_ = std::make_unique<WebKitSitePermissions>(view_, sitePermissionSink());
}

Gtk::Widget* WebKitViewController::managedWidget() {
    // gtkmm wraps foreign widgets as managed: the parent the application gives it owns it.
    return Glib::wrap(GTK_WIDGET(view_));
}

// The lifetime watch lets the idle callback tell when the controller has been deleted before it
// runs.
void WebKitViewController::announceCreated(std::optional<std::string> initialUrl) {
    auto alive = lifetime_.watch();
    // Ahead of WebKit's own messages, so the application has the controller before the
    // first event of the view.
    runOnIdle(
        [this, alive, initialUrl = std::move(initialUrl)] {
            if (!alive.alive() || released_) return;
            deliver(events_.onCreated);
            // Checked again after onCreated: if the application dropped the widget, or called
            // loadUrl or showOwnPage from onCreated, the initial URL is not loaded.
            if (initialUrl && !released_ && !loadRequested_) {
                downloadStarts_.applicationLoads(*initialUrl);
                webkit_web_view_load_uri(view_, initialUrl->c_str());
            }
        },
        G_PRIORITY_HIGH);
}

// A change of ownership only queues work; the controller is never freed inside this callback.
void WebKitViewController::onToggle(void* self, GObject*, int isLastRef) {
    auto* controller = static_cast<WebKitViewController*>(self);
    // Set again when the widget is taken back before the idle runs.
    controller->released_ = isLastRef;
    // At most one teardown idle is queued, however often the widget is dropped and taken back.
    if (!isLastRef || controller->teardownScheduled_) return;
    controller->teardownScheduled_ = true;
    runOnIdle([controller] {
        controller->teardownScheduled_ = false;
        // If the widget is dropped and parented again before this runs, released_ is false and
        // nothing happens; clearing teardownScheduled_ first lets a later drop queue a new idle.
        if (controller->released_) controller->teardown();
    });
}

// Disconnects handlers and clears the controller key before releasing anything, so no signal or
// download reaches a half-freed controller.
void WebKitViewController::teardown() {
    GObject* view = G_OBJECT(view_);
    g_signal_handlers_disconnect_by_data(view, this);
    g_signal_handlers_disconnect_by_data(input_, this);  // owned by the view
    g_signal_handlers_disconnect_by_data(contentManager_, this);
    g_object_set_data(view, controllerKey, nullptr);
    commands_.reset();
    permissions_.reset();
    view_ = nullptr;
    if (bridgeScript_) webkit_user_script_unref(bridgeScript_);
    // This may drop the view's last reference and free it, so it comes after everything that still
    // uses the view.
    g_object_remove_toggle_ref(view, &WebKitViewController::onToggle, this);
    g_object_unref(contentManager_);
    delete this;
}

void WebKitViewSignals::webProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
    auto* controller = static_cast<WebKitViewController*>(self);
    // A view over its memory limit maps to exceededMemory, an end requested through the API, as
    // terminateWebProcess does, maps to terminated, and every other reason to crashed.
    ProcessEnd end = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? ProcessEnd::exceededMemory
                     : reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API ? ProcessEnd::terminated
                                                                      : ProcessEnd::crashed;
    controller->deliver(controller->events_.onWebProcessTerminated, end);
}

// Capture phase on the view: seen before WebKit handles the input.
gboolean WebKitViewSignals::inputEvent(GtkEventControllerLegacy*, GdkEvent* event, gpointer self) {
    const GdkEventType type = gdk_event_get_event_type(event);
    // Only the start of a press or touch counts; releases and motion do not.
    if (type == GDK_BUTTON_PRESS || type == GDK_KEY_PRESS || type == GDK_TOUCH_BEGIN) {
        ++static_cast<WebKitViewController*>(self)->inputCount_;
    }
    // Returning FALSE passes the event on to WebKit unchanged.
    return FALSE;
}

void WebKitViewSignals::responsivenessChanged(GObject* view, GParamSpec*, gpointer self) {
    auto* controller = static_cast<WebKitViewController*>(self);
    const bool responsive = webkit_web_view_get_is_web_process_responsive(WEBKIT_WEB_VIEW(view));
    controller->deliver(controller->events_.onResponsivenessChanged, responsive);
}

void WebKitViewSignals::close(WebKitWebView*, gpointer self) {
    auto* controller = static_cast<WebKitViewController*>(self);
    controller->deliver(controller->events_.onCloseWindow);
}

void WebKitViewController::loadUrl(const std::string& url) {
    if (!view_) return;
    // Tells the pending idle from announceCreated not to load the initial URL over this one.
    loadRequested_ = true;
    downloadStarts_.applicationLoads(url);
    webkit_web_view_load_uri(view_, url.c_str());
}

void WebKitViewController::showOwnPage(const std::string& html, const std::string& url) {
    if (!view_) return;
    // All three own-page flags are set together; the load handlers clear them as the page's load
    // proceeds.
    ownPage_ = ownPageStarting_ = ownPageDuringFailure_ = true;
    loadRequested_ = true;
    webkit_web_view_load_alternate_html(view_, html.c_str(), url.c_str(), nullptr);
}

// While an own page stands in for a page, the entries of that address just behind it are
// the page itself, not somewhere to go back to.
WebKitBackForwardListItem* WebKitViewController::backTarget() const {
    if (!view_) return nullptr;
    WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(view_);
    const std::string current = url();
    for (int step = -1;; --step) {
        WebKitBackForwardListItem* item = webkit_back_forward_list_get_nth_item(list, step);
        if (!item || !ownPage_ || textOrEmpty(webkit_back_forward_list_item_get_uri(item)) != current) return item;
    }
}

void WebKitViewController::goBack() {
    if (WebKitBackForwardListItem* target = backTarget()) webkit_web_view_go_to_back_forward_list_item(view_, target);
}

// Uses the same target as goBack, so the two always agree.
bool WebKitViewController::canGoBack() const { return backTarget() != nullptr; }

std::string WebKitViewController::url() const { return view_ ? textOrEmpty(webkit_web_view_get_uri(view_)) : ""; }

std::string WebKitViewController::title() const { return view_ ? textOrEmpty(webkit_web_view_get_title(view_)) : ""; }

// Reports true when no view is held.
bool WebKitViewController::responsive() const { return !view_ || webkit_web_view_get_is_web_process_responsive(view_); }

void WebKitViewController::terminateWebProcess() {
    if (view_) webkit_web_view_terminate_web_process(view_);
}

std::vector<WebViewController*> WebKitViewController::viewsSharingProcess() const {
    std::vector<WebViewController*> sharing;
    if (!view_) return sharing;
    // Views the pool lists without a controller are left out of the answer.
    for (WebKitWebView* other : WebProcessPool::shared().sharingWith(view_)) {
        if (auto* controller = WebKitViewSignals::controllerOf(other)) sharing.push_back(controller);
    }
    return sharing;
}

}  // namespace zephra::plugins::web_view
