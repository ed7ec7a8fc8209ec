#include "plugins/web_view/webkit_view_signals.h"

#include "plugins/web_view/load_error_type.h"

namespace zephra::plugins::web_view {
namespace {

bool isAttachment(WebKitURIResponse* response) {
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    if (!headers) return false;
    char* disposition = nullptr;
    const bool parsed = soup_message_headers_get_content_disposition(headers, &disposition, nullptr);
    const bool attachment = parsed && disposition && g_ascii_strcasecmp(disposition, "attachment") == 0;
    g_free(disposition);
    // A header that does not parse but names attachment still counts: refusing to show is safe.
    if (!parsed) {
        const char* raw = soup_message_headers_get_one(headers, "Content-Disposition");
        while (raw && g_ascii_isspace(*raw)) ++raw;
        return raw && g_ascii_strncasecmp(raw, "attachment", 10) == 0;
    }
    return attachment;
}

}  // namespace

void WebKitViewSignals::loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* controller = static_cast<WebKitViewController*>(self);
    std::string url = textOrEmpty(webkit_web_view_get_uri(view));
    if (event == WEBKIT_LOAD_STARTED) {
        if (!std::exchange(controller->ownPageStarting_, false)) controller->ownPage_ = false;
        controller->deliver(controller->events_.onLoadStart, url);
    }
    if (event == WEBKIT_LOAD_COMMITTED) controller->downloadStarts_.pageLoaded();
    if (event == WEBKIT_LOAD_FINISHED) controller->deliver(controller->events_.onLoadStop, url);
}

// Also fires for same-document navigations (pushState, fragments).
void WebKitViewSignals::uriChanged(GObject* view, GParamSpec*, gpointer self) {
    auto* controller = static_cast<WebKitViewController*>(self);
    std::string url = textOrEmpty(webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view)));
    if (!url.empty()) controller->deliver(controller->events_.onHistoryUpdate, url, false);
}

void WebKitViewSignals::titleChanged(GObject* view, GParamSpec*, gpointer self) {
    auto* controller = static_cast<WebKitViewController*>(self);
    controller->deliver(controller->events_.onTitleChanged, textOrEmpty(webkit_web_view_get_title(WEBKIT_WEB_VIEW(view))));
}

// FALSE keeps WebKit's own error page.
gboolean WebKitViewSignals::loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error, gpointer self) {
    if (isCancellation(error)) return FALSE;
    auto* controller = static_cast<WebKitViewController*>(self);
    LoadError failure{textOrEmpty(failingUri), true, loadErrorTypeName(error), error ? textOrEmpty(error->message) : ""};
    controller->ownPageDuringFailure_ = false;
    controller->deliver(controller->events_.onLoadError, failure);
    // TRUE keeps WebKit's error page away once the application has shown its own.
    return std::exchange(controller->ownPageDuringFailure_, false);
}

// Main-frame HTTP errors are seen here, before the body loads; frames and
// sub-resources are reported by their resources. The navigation always goes on: a
// type WebKit cannot show is left to its default decision (a download).
gboolean WebKitViewSignals::decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                             gpointer self) {
    auto* controller = static_cast<WebKitViewController*>(self);
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        // Every frame's navigations, a download's among them: who started it is known only here.
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const std::string url = textOrEmpty(request ? webkit_uri_request_get_uri(request) : nullptr);
        controller->downloadStarts_.navigationDecided(url, webkit_navigation_action_is_user_gesture(action));
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION || !controller->events_.onNavigation) return FALSE;
        if (controller->events_.onNavigation(*controller, url)) return FALSE;
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    auto* responseDecision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(responseDecision);
    int status = static_cast<int>(webkit_uri_response_get_status_code(response));
    if (status >= 400 && webkit_response_policy_decision_is_main_frame_main_resource(responseDecision)) {
        HttpError failure{textOrEmpty(webkit_uri_response_get_uri(response)), true, status};
        controller->deliver(controller->events_.onHttpError, failure);
    }
    // An attachment is never shown: an uploaded page or image would run on the site's own
    // origin. It and every type the engine cannot show are saved; the page stays.
    if (isAttachment(response) || !webkit_response_policy_decision_is_mime_type_supported(responseDecision)) {
        WebKitURIRequest* request = webkit_response_policy_decision_get_request(responseDecision);
        controller->downloadStarts_.responseDownloaded(
            textOrEmpty(request ? webkit_uri_request_get_uri(request) : nullptr),
            webkit_response_policy_decision_is_main_frame_main_resource(responseDecision));
        webkit_policy_decision_download(decision);
    } else {
        webkit_policy_decision_use(decision);
    }
    return TRUE;
}

void WebKitViewSignals::resourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest*, gpointer) {
    if (resource == webkit_web_view_get_main_resource(view)) return;  // load-failed and decide-policy cover it
    // Tied to the view: disconnected when the view goes, whatever the resource does.
    g_signal_connect_object(resource, "failed", G_CALLBACK(resourceFailed), view, G_CONNECT_DEFAULT);
    g_signal_connect_object(resource, "finished", G_CALLBACK(resourceFinished), view, G_CONNECT_DEFAULT);
}

void WebKitViewSignals::resourceFailed(WebKitWebResource* resource, GError* error, gpointer view) {
    WebKitViewController* controller = controllerOf(WEBKIT_WEB_VIEW(view));
    if (!controller || isCancellation(error)) return;
    LoadError failure{textOrEmpty(webkit_web_resource_get_uri(resource)), false, loadErrorTypeName(error),
                      error ? textOrEmpty(error->message) : ""};
    controller->deliver(controller->events_.onLoadError, failure);
}

void WebKitViewSignals::resourceFinished(WebKitWebResource* resource, gpointer view) {
    WebKitViewController* controller = controllerOf(WEBKIT_WEB_VIEW(view));
    WebKitURIResponse* response = webkit_web_resource_get_response(resource);
    if (!controller || !response) return;
    int status = static_cast<int>(webkit_uri_response_get_status_code(response));
    if (status < 400) return;
    HttpError failure{textOrEmpty(webkit_web_resource_get_uri(resource)), false, status};
    controller->deliver(controller->events_.onHttpError, failure);
}

}  // namespace zephra::plugins::web_view
