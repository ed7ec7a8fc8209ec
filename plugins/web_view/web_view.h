#pragma once
// The embedded web view as the application sees it. The host creates the one facility
// (WebKitGTK behind it) and hands it to the application; nothing else touches WebKit.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plugins/web_view/page_commands.h"
#include "plugins/web_view/web_engine_settings.h"
#include "plugins/web_view/site_permissions.h"

namespace Gtk {
class Widget;
}

namespace zephra::plugins::web_view {

// Console levels as pages log them.
enum class ConsoleLevel : int { tip = 0, log = 1, warning = 2, error = 3, debug = 4 };

struct ConsoleMessage {
    ConsoleLevel level = ConsoleLevel::log;
    std::string message;
};

struct LoadError {
    std::string url;
    bool mainFrame = true;
    std::string type;         // the error's type name as WebKit reports it
    std::string description;  // WebKit's message
};

// Why a view's web process went away.
enum class ProcessEnd { crashed, exceededMemory, terminated };

struct HttpError {
    std::string url;
    bool mainFrame = true;
    int status = 0;
};

// One call to the view's bridge, as the facility read it. The call text is not parsed
// here: the application parses it once.
struct BridgeMessage {
    std::string call;  // {"name":..., "args":[...]} as JSON text, as the page wrote it
    // The calling document's origin as the engine serialises it ("scheme://host[:port]");
    // nothing for an opaque origin or a message that did not come through the shim.
    std::optional<std::string> origin;
    bool tokenValid = false;  // carried the view's own random token
};

class WebViewController {
public:
    virtual ~WebViewController() = default;
    virtual void loadUrl(const std::string& url) = 0;
    virtual void goBack() = 0;
    virtual bool canGoBack() const = 0;
    virtual std::string url() const = 0;
    virtual std::string title() const = 0;

    // The view's one bridge handler; `reply` takes the answer as JSON text and must be
    // called exactly once. Replaces an earlier handler. The bridge is put only into top-level
    // documents of `serverBaseUrl`'s origin (from their next load on); with no web origin
    // there, into none. Without a handler the page gets {"ok":false,"error":"no bridge
    // handler"}; messages over 1 MiB never reach it and get {"ok":false,"error":"bridge
    // message too large"}.
    using BridgeHandler = std::function<void(const BridgeMessage& message, std::function<void(std::string json)> reply)>;
    virtual void setBridgeHandler(const std::string& serverBaseUrl, BridgeHandler handler) = 0;

    // Runs a script in the page (tests and tools); the result arrives as JSON text, or
    // nothing when the script failed. WebKit does not keep the member order of objects in
    // results, and undefined arrives as null.
    virtual void evaluateJavaScript(const std::string& script, std::function<void(std::optional<std::string>)> done) = 0;

    // Shows a document of the application's own in place of the page at `url`, which stays
    // the view's address. Called from onLoadError, it also replaces the engine's error page.
    virtual void showOwnPage(const std::string& html, const std::string& url) = 0;
    // True from showOwnPage until the next navigation starts.
    virtual bool showsOwnPage() const = 0;
    // Reload, zoom, find and print; null where the view offers none.
    virtual PageCommands* commands() { return nullptr; }

    // False while the page's web process does not answer (a script that never returns).
    virtual bool responsive() const { return true; }
    // Ends the view's web process, and with it every view that shares the process.
    virtual void terminateWebProcess() {}
    // The other views that run in this view's web process: what hangs or crashes with it.
    virtual std::vector<WebViewController*> viewsSharingProcess() const { return {}; }

    // The microphone, camera and screen the page captures now.
    virtual CaptureState captureState() const { return {}; }
    // Stops (none) or mutes a capture; making one active again is the page's to ask.
    virtual void setCaptureState(CaptureDevice, CaptureActivity) {}
};

struct WebViewEvents;

// A page's request for a new window.
struct CreateWindowRequest {
    std::optional<std::string> url;  // absent when the request carries none
    std::uint64_t windowId = 0;
    // The user input in the opener's view (a key, button or touch press, counted per view)
    // that the request came from; absent when the page asked without a user gesture. Lets
    // the application allow one window per gesture, as pop-up blockers do.
    std::optional<std::uint64_t> userGesture;
    // Hosts the requested window in a new view related to the opener (same session, the
    // page keeps its window handle). The view has no bridge: a window that a page opened is
    // not one of the application's pages. Call at most once, before the handler returns.
    std::function<Gtk::Widget*(WebViewEvents events)> openRelatedView;
};

// A page's alert(), confirm(), prompt() or "leave this page?" question. The page waits for
// its answer.
struct ScriptDialog {
    enum class Kind { alert, confirm, prompt, beforeUnload };
    Kind kind = Kind::alert;
    std::string message;
    std::string defaultText;  // prompt only
    // Who asks: the view's URI when its top document asked, the frame's origin when a frame
    // asked, empty when the engine's report cannot be traced to a document.
    std::string pageUrl;
    // Answers the page once; later calls do nothing. When every copy is gone unanswered the
    // page gets the cancelled answer. `text` is the prompt's value when accepted.
    std::function<void(bool accepted, const std::string& text)> answer;
};

// What happens to a file the engine saves, reported on the main loop.
struct DownloadEvents {
    // The engine has created the file at the accepted path: from now on it is this download's.
    std::function<void()> onFileCreated;
    std::function<void(double fraction, std::uint64_t receivedBytes)> onProgress;  // fraction 0..1
    std::function<void()> onFinished;
    // Also after cancel(); the engine removes what it had written.
    std::function<void(const std::string& error, bool cancelled)> onFailed;
};

class Download {
public:
    virtual ~Download() = default;
    virtual void cancel() = 0;
};

// Who started a download, as far as the engine lets the view tell.
struct DownloadStart {
    bool userGesture = false;  // a click or key press of the user's led to it
    bool fromFrame = false;    // a frame inside the page, not the page itself (or it cannot be told)
    // Downloads the page has started without a user gesture since it loaded, this one included.
    int withoutGestureThisPage = 0;
};

// A response the engine saves instead of showing (an attachment, a type it cannot show, a
// link with a download attribute). The page stays as it was.
struct DownloadRequest {
    std::string url;
    std::string suggestedName;  // as the server or the link named it; not safe as a path
    DownloadStart start;
    // Starts writing into `path`, which must not exist yet. Call at most once, before the
    // handler returns or later: the engine waits while a copy of `accept` is kept, and the
    // download is cancelled, with nothing written, once every copy is gone uncalled.
    std::function<std::shared_ptr<Download>(const std::string& path, DownloadEvents events)> accept;
    // Asks the user where to save it in the desktop's file chooser, starting in `folder`
    // with `name`; `chosen` gets the path, or nothing when the user cancelled.
    std::function<void(const std::string& folder, const std::string& name,
                       std::function<void(std::optional<std::string> path)> chosen)>
        askWhereToSave;
};

struct WebViewEvents {
    std::function<void(WebViewController&)> onCreated;
    std::function<void(WebViewController&, const std::string& url)> onLoadStart;
    // A navigation of the top-level document (a redirect included) is about to start;
    // answers whether it may. Unset, every navigation goes on.
    std::function<bool(WebViewController&, const std::string& url)> onNavigation;
    std::function<void(WebViewController&, const std::string& url)> onLoadStop;
    std::function<void(WebViewController&, const std::string& url, bool isReload)> onHistoryUpdate;
    std::function<void(WebViewController&, const std::string& title)> onTitleChanged;
    std::function<void(WebViewController&, const LoadError&)> onLoadError;
    std::function<void(WebViewController&, const HttpError&)> onHttpError;
    std::function<void(WebViewController&, const ConsoleMessage&)> onConsoleMessage;
    // Answers whether the request was taken care of.
    std::function<bool(WebViewController&, CreateWindowRequest&)> onCreateWindow;
    std::function<void(WebViewController&)> onCloseWindow;
    // The view's web process ended; every view of a shared process hears it.
    std::function<void(WebViewController&, ProcessEnd)> onWebProcessTerminated;
    // Answers whether the application shows the question itself and answers it later;
    // false leaves it to the engine's own dialog.
    std::function<bool(WebViewController&, ScriptDialog&)> onScriptDialog;
    // The web process stopped answering (false) or answers again (true).
    std::function<void(WebViewController&, bool responsive)> onResponsivenessChanged;
    std::function<void(WebViewController&, DownloadRequest&)> onDownload;
    // Answers whether the application decides the request (now or later); false denies it.
    std::function<bool(WebViewController&, PermissionRequest&)> onPermissionRequest;
    // What navigator.permissions.query answers for the top-level document's origin.
    std::function<PermissionState(WebViewController&, PermissionKind, const std::string& origin)> onPermissionQuery;
    std::function<void(WebViewController&, const CaptureState&)> onCaptureStateChanged;
    // Answers whether the notification is shown; false tells the page it is gone.
    std::function<bool(WebViewController&, std::shared_ptr<PageNotification>)> onNotification;
};

struct ViewOptions {
    // Views created with the same origin here (scheme://host[:port]) get a web process each
    // until the program has as many as the machine's memory allows; past that, a new one
    // joins the process with the fewest views still on that origin, and hangs and crashes
    // with them. Empty: the view gets a process of its own, outside that count.
    std::string sharedProcessOrigin;
};

class WebViewFacility {
public:
    virtual ~WebViewFacility() = default;
    // A new view that starts loading `initialUrl`. The widget is floating (managed): the
    // caller parents it, and the view dies with it. `onCreated` fires once, after this
    // call has returned.
    virtual Gtk::Widget* createView(const std::string& initialUrl, WebViewEvents events) = 0;
    virtual Gtk::Widget* createView(const std::string& initialUrl, WebViewEvents events, const ViewOptions&) {
        return createView(initialUrl, std::move(events));
    }
    // `url`'s origin as the engine computes it, in the form of BridgeMessage::origin;
    // nothing when it has no web origin.
    virtual std::optional<std::string> originOf(const std::string& url) const = 0;
    // The engine-wide settings the preferences change; null where the engine has none.
    virtual WebEngineSettings* engineSettings() { return nullptr; }
    // The origins whose pages may show notifications, and those that may not, so that
    // Notification.permission tells pages the remembered decision before they ask.
    virtual void setNotificationPermissions(const std::vector<std::string>& /*allowed*/,
                                            const std::vector<std::string>& /*denied*/) {}
};


}  // namespace zephra::plugins::web_view
