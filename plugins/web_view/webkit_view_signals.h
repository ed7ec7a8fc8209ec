#pragma once
// The view's C signal handlers, one concern a file; `self` is the controller, except for
// web resources and downloads, whose handlers find it through the view because they may
// outlive it. Private to the web view facility.
#include <webkit/webkit.h>

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "plugins/web_view/webkit_view_controller.h"

namespace zephra::plugins::web_view {

inline constexpr const char* controllerKey = "zephra-web-view-controller";

inline std::string textOrEmpty(const char* chars) { return chars ? chars : ""; }

// An exception must not unwind through WebKit's C frames; a handler that fails said no.
template <typename Handler>
bool guarded(const char* what, Handler&& handler) {
    try {
        return handler();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "[web_view] %s handler failed: %s\n", what, error.what());
    } catch (...) {
        std::fprintf(stderr, "[web_view] %s handler failed\n", what);
    }
    return false;
}

// Cancellations are navigations that were replaced by another one, not failures.
inline bool isCancellation(const GError* error) {
    return error && error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED;
}

template <typename Event, typename... Args>
void WebKitViewController::deliver(const Event& event, Args&&... args) {
    if (released_ || !event) return;
    guarded("event", [&] {
        event(*this, std::forward<Args>(args)...);
        return true;
    });
}

struct WebKitViewSignals {
    static WebKitViewController* controllerOf(WebKitWebView* view) {
        return static_cast<WebKitViewController*>(g_object_get_data(G_OBJECT(view), controllerKey));
    }

    // Loads, navigation policy and resources (webkit_navigation_events.cpp).
    static void loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void uriChanged(GObject* view, GParamSpec*, gpointer self);
    static void titleChanged(GObject* view, GParamSpec*, gpointer self);
    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error, gpointer self);
    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self);
    static void resourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest*, gpointer);
    static void resourceFailed(WebKitWebResource* resource, GError* error, gpointer view);
    static void resourceFinished(WebKitWebResource* resource, gpointer view);

    // The view and its process (webkit_view_controller.cpp).
    static void webProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
    static gboolean inputEvent(GtkEventControllerLegacy*, GdkEvent* event, gpointer self);
    static void responsivenessChanged(GObject* view, GParamSpec*, gpointer self);
    static void close(WebKitWebView*, gpointer self);

    // Downloads of the shared session (webkit_view_downloads.cpp).
    static void downloadStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer);

    // Windows the page opens (webkit_opened_windows.cpp).
    static GtkWidget* create(WebKitWebView*, WebKitNavigationAction* action, gpointer self);

    // alert, confirm, prompt and leave-page questions (webkit_script_dialogs.cpp).
    static gboolean scriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);

    // The bridge and the console (webkit_bridge_endpoint.cpp).
    static void consoleMessage(WebKitUserContentManager*, JSCValue* value, gpointer self);
    static gboolean bridgeMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer self);
};

}  // namespace zephra::plugins::web_view
