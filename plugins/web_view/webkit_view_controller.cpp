#include "plugins/web_view/webkit_view_controller.h"

#include <gtkmm/widget.h>
#include <webkit/webkit.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <utility>

#include "plugins/web_view/bridge_message.h"
#include "plugins/web_view/bridge_reply.h"
#include "plugins/web_view/bridge_shim.h"
#include "plugins/web_view/bridge_token.h"
#include "plugins/web_view/console_forwarder.h"
#include "plugins/web_view/context_menu_policy.h"
#include "plugins/web_view/dialog_asker.h"
#include "plugins/web_view/engine_text.h"
#include "plugins/web_view/file_chooser_portal.h"
#include "plugins/web_view/load_error_type.h"
#include "plugins/web_view/run_on_idle.h"
#include "plugins/web_view/script_dialog_reply.h"
#include "plugins/web_view/shared_processes.h"
#include "plugins/web_view/web_origin.h"
#include "plugins/web_view/webkit_download.h"
#include "plugins/web_view/web_view_session.h"
#include "plugins/web_view/web_view_settings.h"

namespace zephra::plugins::web_view {
namespace {

constexpr const char* controllerKey = "zephra-web-view-controller";
constexpr const char* bridgeHandlerFailedAnswer = R"({"ok":false,"error":"bridge handler failed"})";

std::uint64_t nextWindowId() {
    static std::uint64_t last = 0;
    return ++last;
}

std::string text(const char* chars) { return chars ? chars : ""; }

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
bool isCancellation(const GError* error) {
    return error && error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED;
}

// Answers the script, still referenced, for a later removal.
WebKitUserScript* addUserScript(WebKitUserContentManager* manager, const std::string& source,
                                WebKitUserContentInjectedFrames frames, const char* const* allowList = nullptr) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), frames, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                      allowList, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    return script;
}

// State shared between a create-window request and its openRelatedView.
struct RelatedViewSlot {
    bool open = true;
    WebKitWebView* view = nullptr;
    Gtk::Widget* widget = nullptr;
};

}  // namespace

// The C signal handlers; `self` is the controller, except for web resources, whose
// handlers find it through the view because a resource may outlive it.
struct WebKitViewSignals {
    static WebKitViewController* controllerOf(WebKitWebView* view) {
        return static_cast<WebKitViewController*>(g_object_get_data(G_OBJECT(view), controllerKey));
    }

    static void loadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
        auto* controller = static_cast<WebKitViewController*>(self);
        std::string url = text(webkit_web_view_get_uri(view));
        if (event == WEBKIT_LOAD_STARTED) {
            if (!std::exchange(controller->ownPageStarting_, false)) controller->ownPage_ = false;
            controller->deliver(controller->events_.onLoadStart, url);
        }
        if (event == WEBKIT_LOAD_COMMITTED) controller->downloadStarts_.pageLoaded();
        if (event == WEBKIT_LOAD_FINISHED) controller->deliver(controller->events_.onLoadStop, url);
    }

    // Also fires for same-document navigations (pushState, fragments).
    static void uriChanged(GObject* view, GParamSpec*, gpointer self) {
        auto* controller = static_cast<WebKitViewController*>(self);
        std::string url = text(webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view)));
        if (!url.empty()) controller->deliver(controller->events_.onHistoryUpdate, url, false);
    }

    static void titleChanged(GObject* view, GParamSpec*, gpointer self) {
        auto* controller = static_cast<WebKitViewController*>(self);
        controller->deliver(controller->events_.onTitleChanged, text(webkit_web_view_get_title(WEBKIT_WEB_VIEW(view))));
    }

    // FALSE keeps WebKit's own error page.
    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error, gpointer self) {
        if (isCancellation(error)) return FALSE;
        auto* controller = static_cast<WebKitViewController*>(self);
        LoadError failure{text(failingUri), true, loadErrorTypeName(error), error ? text(error->message) : ""};
        controller->ownPageDuringFailure_ = false;
        controller->deliver(controller->events_.onLoadError, failure);
        // TRUE keeps WebKit's error page away once the application has shown its own.
        return std::exchange(controller->ownPageDuringFailure_, false);
    }

    static void webProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
        auto* controller = static_cast<WebKitViewController*>(self);
        ProcessEnd end = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? ProcessEnd::exceededMemory
                         : reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API ? ProcessEnd::terminated
                                                                          : ProcessEnd::crashed;
        controller->deliver(controller->events_.onWebProcessTerminated, end);
    }

    // Main-frame HTTP errors are seen here, before the body loads; frames and
    // sub-resources are reported by their resources. The navigation always goes on: a
    // type WebKit cannot show is left to its default decision (a download).
    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self) {
        auto* controller = static_cast<WebKitViewController*>(self);
        if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
            // Every frame's navigations, a download's among them: who started it is known only here.
            WebKitNavigationAction* action =
                webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            WebKitURIRequest* request = webkit_navigation_action_get_request(action);
            const std::string url = text(request ? webkit_uri_request_get_uri(request) : nullptr);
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
            HttpError failure{text(webkit_uri_response_get_uri(response)), true, status};
            controller->deliver(controller->events_.onHttpError, failure);
        }
        // An attachment is never shown: an uploaded page or image would run on the site's own
        // origin. It and every type the engine cannot show are saved; the page stays.
        if (isAttachment(response) || !webkit_response_policy_decision_is_mime_type_supported(responseDecision)) {
            WebKitURIRequest* request = webkit_response_policy_decision_get_request(responseDecision);
            controller->downloadStarts_.responseDownloaded(
                text(request ? webkit_uri_request_get_uri(request) : nullptr),
                webkit_response_policy_decision_is_main_frame_main_resource(responseDecision));
            webkit_policy_decision_download(decision);
        } else {
            webkit_policy_decision_use(decision);
        }
        return TRUE;
    }

    static bool isAttachment(WebKitURIResponse* response) {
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

    // Every download of the shared session, from whichever view.
    static void downloadStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer) {
        WebKitWebView* view = webkit_download_get_web_view(download);
        WebKitViewController* controller = view ? controllerOf(view) : nullptr;
        if (!controller || controller->released_ || !controller->events_.onDownload) {
            // Nobody to show it to: nothing is saved without a sign to the user.
            webkit_download_cancel(download);
            return;
        }
        WebKitURIRequest* request = webkit_download_get_request(download);
        SoupMessageHeaders* headers = request ? webkit_uri_request_get_http_headers(request) : nullptr;
        const DownloadStart start =
            controller->downloadStarts_.started(text(request ? webkit_uri_request_get_uri(request) : nullptr),
                                                text(headers ? soup_message_headers_get_one(headers, "Referer") : nullptr),
                                                text(webkit_web_view_get_uri(view)));
        std::weak_ptr<bool> alive = controller->alive_;
        followDownload(download, start, [controller, alive](DownloadRequest& request) {
            if (alive.expired() || controller->released_) return;
            controller->deliver(controller->events_.onDownload, request);
        });
    }

    static void resourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest*, gpointer) {
        if (resource == webkit_web_view_get_main_resource(view)) return;  // load-failed and decide-policy cover it
        // Tied to the view: disconnected when the view goes, whatever the resource does.
        g_signal_connect_object(resource, "failed", G_CALLBACK(resourceFailed), view, G_CONNECT_DEFAULT);
        g_signal_connect_object(resource, "finished", G_CALLBACK(resourceFinished), view, G_CONNECT_DEFAULT);
    }

    static void resourceFailed(WebKitWebResource* resource, GError* error, gpointer view) {
        WebKitViewController* controller = controllerOf(WEBKIT_WEB_VIEW(view));
        if (!controller || isCancellation(error)) return;
        LoadError failure{text(webkit_web_resource_get_uri(resource)), false, loadErrorTypeName(error),
                          error ? text(error->message) : ""};
        controller->deliver(controller->events_.onLoadError, failure);
    }

    static void resourceFinished(WebKitWebResource* resource, gpointer view) {
        WebKitViewController* controller = controllerOf(WEBKIT_WEB_VIEW(view));
        WebKitURIResponse* response = webkit_web_resource_get_response(resource);
        if (!controller || !response) return;
        int status = static_cast<int>(webkit_uri_response_get_status_code(response));
        if (status < 400) return;
        HttpError failure{text(webkit_web_resource_get_uri(resource)), false, status};
        controller->deliver(controller->events_.onHttpError, failure);
    }

    static GtkWidget* create(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
        return static_cast<GtkWidget*>(static_cast<WebKitViewController*>(self)->handleCreate(action));
    }

    // Capture phase on the view: seen before WebKit handles the input.
    static gboolean inputEvent(GtkEventControllerLegacy*, GdkEvent* event, gpointer self) {
        const GdkEventType type = gdk_event_get_event_type(event);
        if (type == GDK_BUTTON_PRESS || type == GDK_KEY_PRESS || type == GDK_TOUCH_BEGIN) {
            ++static_cast<WebKitViewController*>(self)->inputCount_;
        }
        return FALSE;
    }

    static gboolean scriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
        return static_cast<WebKitViewController*>(self)->handleScriptDialog(dialog);
    }

    static void responsivenessChanged(GObject* view, GParamSpec*, gpointer self) {
        auto* controller = static_cast<WebKitViewController*>(self);
        const bool responsive = webkit_web_view_get_is_web_process_responsive(WEBKIT_WEB_VIEW(view));
        controller->deliver(controller->events_.onResponsivenessChanged, responsive);
    }

    static void close(WebKitWebView*, gpointer self) {
        auto* controller = static_cast<WebKitViewController*>(self);
        controller->deliver(controller->events_.onCloseWindow);
    }

    static void consoleMessage(WebKitUserContentManager*, JSCValue* value, gpointer self) {
        auto* controller = static_cast<WebKitViewController*>(self);
        // WebKit hands an opened window's messages to its opener's handlers: they belong to
        // the window this view opened last that is still there.
        if (consoleMessageFromOpenedWindow(value) && !controller->related_) controller = controller->latestRelatedView();
        if (controller) controller->handleConsoleMessage(value);
    }

    static gboolean bridgeMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                  gpointer self) {
        static_cast<WebKitViewController*>(self)->handleBridgeMessage(value, reply);
        return TRUE;
    }
};

Gtk::Widget* WebKitViewController::createView(const std::string& initialUrl, WebViewEvents events,
                                              const ViewOptions& options) {
    static SharedProcesses shared;
    const std::string& origin = options.sharedProcessOrigin;
    WebKitWebView* partner = origin.empty() ? nullptr : shared.partnerFor(origin);
    // A view made related to one that is inside its create request becomes that page's
    // opened window (window.opener set, so no bridge): it gets a process of its own instead.
    if (partner) {
        WebKitViewController* partnerController = WebKitViewSignals::controllerOf(partner);
        if (!partnerController || partnerController->creatingWindow_) partner = nullptr;
    }
    auto* controller = new WebKitViewController(std::move(events), nullptr, partner);
    if (!origin.empty()) shared.add(origin, controller->view_);
    Gtk::Widget* widget = controller->managedWidget();
    controller->announceCreated(initialUrl);
    return widget;
}

WebKitViewController::WebKitViewController(WebViewEvents events, WebKitWebView* opener, WebKitWebView* partner)
    : events_(std::move(events)), token_(newBridgeToken()), dialogSecret_(newBridgeToken()), contentManager_(webkit_user_content_manager_new()),
      related_(opener != nullptr) {
    installUserContent(/*bridge=*/opener == nullptr);
    static const bool downloadsFollowed = [] {
        g_signal_connect(sharedNetworkSession(), "download-started", G_CALLBACK(WebKitViewSignals::downloadStarted), nullptr);
        return true;
    }();
    (void)downloadsFollowed;
    WebKitSettings* settings = newPersistentWebViewSettings();
    // A related view shares the other view's web process and network session; for an
    // opener that also keeps the page's window.opener.
    WebKitWebView* relatedTo = opener ? opener : partner;
    GObject* view = relatedTo ? G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", relatedTo, "settings", settings,
                                                   "user-content-manager", contentManager_, nullptr))
                           : G_OBJECT(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", sharedWebContext(),
                                                   "network-session", sharedNetworkSession(), "settings", settings,
                                                   "user-content-manager", contentManager_, nullptr));
    g_object_unref(settings);
    view_ = WEBKIT_WEB_VIEW(view);
    webkit_web_view_set_zoom_level(view_, 1.0);
    commands_ = std::make_unique<WebKitPageCommands>(view_);
    g_object_set_data(view, controllerKey, this);
    // Stands in for the floating reference's owner until the application parents the
    // widget; its notification tells when the application has dropped it again.
    g_object_add_toggle_ref(view, &WebKitViewController::onToggle, this);
    connectSignals();
}

WebKitViewController::~WebKitViewController() = default;

void WebKitViewController::installUserContent(bool bridge) {
    webkit_user_script_unref(
        addUserScript(contentManager_, consoleForwarderScript(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES));
    webkit_user_script_unref(
        addUserScript(contentManager_, dialogAskerScript(dialogSecret_), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES));
    // Connected before registering, as WebKit advises, so no message is missed.
    g_signal_connect(contentManager_, "script-message-received::zephraConsole",
                     G_CALLBACK(WebKitViewSignals::consoleMessage), this);
    webkit_user_content_manager_register_script_message_handler(contentManager_, consoleMessageHandlerName, nullptr);
    if (!bridge) return;
    // The shim itself comes with the server's origin, in setBridgeHandler.
    g_signal_connect(contentManager_, "script-message-with-reply-received::zephraBridge",
                     G_CALLBACK(WebKitViewSignals::bridgeMessage), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(contentManager_, bridgeMessageHandlerName,
                                                                           nullptr);
}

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

void WebKitViewController::announceCreated(std::optional<std::string> initialUrl) {
    std::weak_ptr<bool> alive = alive_;
    // Ahead of WebKit's own messages, so the application has the controller before the
    // first event of the view.
    runOnIdle(
        [this, alive, initialUrl = std::move(initialUrl)] {
            if (alive.expired() || released_) return;
            deliver(events_.onCreated);
            if (initialUrl && !released_ && !loadRequested_) {
                downloadStarts_.applicationLoads(*initialUrl);
                webkit_web_view_load_uri(view_, initialUrl->c_str());
            }
        },
        G_PRIORITY_HIGH);
}

void WebKitViewController::onToggle(void* self, GObject*, int isLastRef) {
    auto* controller = static_cast<WebKitViewController*>(self);
    // Set again when the widget is taken back before the idle runs.
    controller->released_ = isLastRef;
    if (!isLastRef || controller->teardownScheduled_) return;
    controller->teardownScheduled_ = true;
    runOnIdle([controller] {
        controller->teardownScheduled_ = false;
        if (controller->released_) controller->teardown();
    });
}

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
    g_object_remove_toggle_ref(view, &WebKitViewController::onToggle, this);
    g_object_unref(contentManager_);
    delete this;
}

template <typename Event, typename... Args>
void WebKitViewController::deliver(const Event& event, Args&&... args) {
    if (released_ || !event) return;
    guarded("event", [&] {
        event(*this, std::forward<Args>(args)...);
        return true;
    });
}

void* WebKitViewController::handleCreate(WebKitNavigationAction* action) {
    if (released_ || !events_.onCreateWindow) return nullptr;
    auto slot = std::make_shared<RelatedViewSlot>();
    CreateWindowRequest request;
    WebKitURIRequest* target = webkit_navigation_action_get_request(action);
    std::string url = target ? text(webkit_uri_request_get_uri(target)) : "";
    if (!url.empty()) request.url = url;
    request.windowId = nextWindowId();
    if (webkit_navigation_action_is_user_gesture(action)) request.userGesture = inputCount_;
    WebKitWebView* opener = view_;
    request.openRelatedView = [slot, opener](WebViewEvents events) -> Gtk::Widget* {
        if (!slot->open) return nullptr;
        if (slot->widget) return slot->widget;
        auto* related = new WebKitViewController(std::move(events), opener);
        if (WebKitViewController* openerController = WebKitViewSignals::controllerOf(opener)) {
            openerController->relatedViews_.emplace_back(related->alive_, related);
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
    if (!handled || !slot->view) return nullptr;
    WebKitViewController* related = WebKitViewSignals::controllerOf(slot->view);
    if (!related || related->released_) return nullptr;
    // WebKit takes no reference: the widget stays owned by wherever the handler put it.
    return slot->view;
}

bool WebKitViewController::handleScriptDialog(WebKitScriptDialog* dialog) {
    if (released_ || !events_.onScriptDialog) return false;
    ScriptDialog question;
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_CONFIRM: question.kind = ScriptDialog::Kind::confirm; break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            question.kind = ScriptDialog::Kind::prompt;
            question.defaultText = text(webkit_script_dialog_prompt_get_default_text(dialog));
            break;
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: question.kind = ScriptDialog::Kind::beforeUnload; break;
        default: question.kind = ScriptDialog::Kind::alert; break;
    }
    const MarkedDialogMessage marked = unmarkDialogMessage(text(webkit_script_dialog_get_message(dialog)), dialogSecret_);
    question.message = marked.message;
    // A frame asks in its own name; a question nobody can vouch for names no one.
    if (!marked.frameOrigin) {
        question.pageUrl = question.kind == ScriptDialog::Kind::beforeUnload ? text(webkit_web_view_get_uri(view_)) : "";
    } else {
        question.pageUrl = marked.frameOrigin->empty() ? text(webkit_web_view_get_uri(view_)) : *marked.frameOrigin;
    }
    auto reply = std::make_shared<ScriptDialogReply>(dialog);
    // Never inside the engine's own signal: an answer there (a page whose dialogs were
    // stopped is answered at once) takes the dialog away under WebKit's feet.
    question.answer = [reply](bool accepted, const std::string& value) {
        runOnIdle([reply, accepted, value] { reply->answer(accepted, value); });
    };
    const bool taken = guarded("script dialog", [&] { return events_.onScriptDialog(*this, question); });
    if (!taken) reply->release();
    return taken;
}

WebKitSitePermissions::Sink WebKitViewController::sitePermissionSink() {
    WebKitSitePermissions::Sink sink;
    sink.request = [this](PermissionRequest& request) {
        if (released_ || !events_.onPermissionRequest) return false;
        return guarded("permission", [&] { return events_.onPermissionRequest(*this, request); });
    };
    sink.query = [this](PermissionKind kind, const std::string& origin) {
        PermissionState state = PermissionState::ask;
        if (released_ || !events_.onPermissionQuery) return state;
        guarded("permission query", [&] {
            state = events_.onPermissionQuery(*this, kind, origin);
            return true;
        });
        return state;
    };
    sink.captureChanged = [this](const CaptureState& state) { deliver(events_.onCaptureStateChanged, state); };
    sink.notification = [this](std::shared_ptr<PageNotification> notification) {
        if (released_ || !events_.onNotification) return false;
        return guarded("notification", [&] { return events_.onNotification(*this, notification); });
    };
    return sink;
}

void WebKitViewController::handleBridgeMessage(JSCValue* value, WebKitScriptMessageReply* reply) {
    auto pending = std::make_shared<BridgeReply>(reply, jsc_value_get_context(value));
    if (released_ || !bridgeHandler_) {
        pending->answer(noBridgeHandlerAnswer);
        return;
    }
    // The shim posts text; anything else was posted past it and carries no token.
    BridgeMessage message;
    if (jsc_value_is_string(value)) {
        // Measured in the engine first: a string longer than the limit in UTF-16 units is
        // longer in bytes too, and is refused before any of it is copied.
        const auto units = engineStringLength(value);
        if (!units || *units > maxBridgeMessageBytes) {
            pending->answer(bridgeMessageTooLargeAnswer);
            return;
        }
        gsize length = 0;
        GBytes* bytes = jsc_value_to_string_as_bytes(value);
        const auto* chars = static_cast<const char*>(g_bytes_get_data(bytes, &length));
        DecodedBridgeMessage decoded = decodeBridgeMessage(std::string_view(chars ? chars : "", length));
        g_bytes_unref(bytes);
        if (decoded.status == DecodedBridgeMessage::Status::tooLarge) {
            pending->answer(bridgeMessageTooLargeAnswer);
            return;
        }
        message.tokenValid = decoded.status == DecodedBridgeMessage::Status::ok && bridgeTokensEqual(decoded.token, token_);
        if (message.tokenValid) {
            message.origin = webOriginOf(decoded.origin);
            message.call = std::move(decoded.call);
        }
    }
    BridgeHandler handler = bridgeHandler_;  // the handler may replace itself
    try {
        handler(message, [pending](std::string answer) { pending->answer(answer); });
    } catch (...) {
        pending->answer(bridgeHandlerFailedAnswer);
    }
}

void WebKitViewController::handleConsoleMessage(JSCValue* value) {
    // Counted before anything is copied out of the message.
    if (!consoleLimit_.admit(g_get_monotonic_time())) return;
    auto message = consoleMessageFromScriptValue(value);
    if (!message) return;
    if (const std::uint64_t heldBack = consoleLimit_.takeHeldBack()) {
        deliver(events_.onConsoleMessage,
                ConsoleMessage{ConsoleLevel::warning, std::to_string(heldBack) + " console messages of this page were not logged"});
    }
    deliver(events_.onConsoleMessage, *message);
}

WebKitViewController* WebKitViewController::latestRelatedView() {
    std::erase_if(relatedViews_, [](const auto& entry) { return entry.first.expired(); });
    for (auto it = relatedViews_.rbegin(); it != relatedViews_.rend(); ++it) {
        if (!it->second->released_) return it->second;
    }
    return nullptr;
}

void WebKitViewController::loadUrl(const std::string& url) {
    if (!view_) return;
    loadRequested_ = true;
    downloadStarts_.applicationLoads(url);
    webkit_web_view_load_uri(view_, url.c_str());
}

void WebKitViewController::showOwnPage(const std::string& html, const std::string& url) {
    if (!view_) return;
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
        if (!item || !ownPage_ || text(webkit_back_forward_list_item_get_uri(item)) != current) return item;
    }
}

void WebKitViewController::goBack() {
    if (WebKitBackForwardListItem* target = backTarget()) webkit_web_view_go_to_back_forward_list_item(view_, target);
}

bool WebKitViewController::canGoBack() const { return backTarget() != nullptr; }

std::string WebKitViewController::url() const { return view_ ? text(webkit_web_view_get_uri(view_)) : ""; }

std::string WebKitViewController::title() const { return view_ ? text(webkit_web_view_get_title(view_)) : ""; }

bool WebKitViewController::responsive() const { return !view_ || webkit_web_view_get_is_web_process_responsive(view_); }

void WebKitViewController::terminateWebProcess() {
    if (view_) webkit_web_view_terminate_web_process(view_);
}

void WebKitViewController::setBridgeHandler(const std::string& serverBaseUrl, BridgeHandler handler) {
    bridgeHandler_ = std::move(handler);
    if (related_ || !contentManager_) return;
    const auto origin = webOriginOf(serverBaseUrl);
    if (origin == bridgeOrigin_) return;
    if (bridgeScript_) {
        webkit_user_content_manager_remove_script(contentManager_, bridgeScript_);
        webkit_user_script_unref(std::exchange(bridgeScript_, nullptr));
    }
    bridgeOrigin_ = origin;
    if (!origin) return;
    // The allow-list keeps the script, and the token in it, out of other hosts' documents.
    const std::string pattern = userScriptPatternFor(*origin);
    const char* allowList[] = {pattern.c_str(), nullptr};
    bridgeScript_ = addUserScript(contentManager_, bridgeShimScript(token_, *origin), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                  allowList);
}

void WebKitViewController::evaluateJavaScript(const std::string& script,
                                              std::function<void(std::optional<std::string>)> done) {
    if (!view_) {
        if (done) done(std::nullopt);
        return;
    }
    auto* pending = new std::function<void(std::optional<std::string>)>(std::move(done));
    webkit_web_view_evaluate_javascript(
        view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::function<void(std::optional<std::string>)>> done(
                static_cast<std::function<void(std::optional<std::string>)>*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
            std::optional<std::string> json;
            if (value) {
                char* chars = jsc_value_to_json(value, 0);
                // undefined has no JSON form; the script still succeeded.
                json = chars ? chars : "null";
                g_free(chars);
                g_object_unref(value);
            }
            if (error) g_error_free(error);
            if (*done) (*done)(std::move(json));
        },
        pending);
}

}  // namespace zephra::plugins::web_view
