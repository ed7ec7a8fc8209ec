/*
 * Follows one engine download from the choice of its destination to its end and reports it to the
 * application. followDownload gives each of five signal connections its own heap copy of one
 * shared DownloadState, so the state lives as long as any connection, Destination or handle still
 * holds it. decide-destination hands the application a DownloadRequest whose accept sets the path
 * and the events. The later signals report through those events until ended is set, after which
 * they stay silent.
 */
#include "plugins/web_view/webkit_download.h"

#include <webkit/webkit.h>

#include <memory>
#include <utility>

#include "plugins/web_view/file_chooser_portal.h"

namespace zephra::plugins::web_view {
namespace {

// ended is set once, by the first of failed, finished or a refusal; cancelled marks a cancel that
// the application asked for through its handle.
struct DownloadState {
    DownloadStart start;
    std::function<void(DownloadRequest&)> ask;
    DownloadEvents events;
    bool ended = false;
    bool cancelled = false;
};

class WebKitDownloadHandle final : public Download {
public:
    WebKitDownloadHandle(WebKitDownload* download, std::shared_ptr<DownloadState> state)
        : download_(WEBKIT_DOWNLOAD(g_object_ref(download))), state_(std::move(state)) {}
    ~WebKitDownloadHandle() override { g_object_unref(download_); }
    // Marks the cancel as the application's own, so failed reports it as cancelled whatever error
    // the engine gives.
    void cancel() override {
        if (state_->ended) return;
        state_->cancelled = true;
        webkit_download_cancel(download_);
    }

private:
    WebKitDownload* download_;
    std::shared_ptr<DownloadState> state_;
};

// data is one of the heap copies made in followDownload, valid until its connection is destroyed.
DownloadState& stateOf(gpointer data) { return **static_cast<std::shared_ptr<DownloadState>*>(data); }

// The engine waits for the destination (the user may be choosing it) for as long as the
// application keeps a copy of its request's accept; once the last one goes uncalled, the
// download is cancelled before anything is written.
struct Destination {
    Destination(WebKitDownload* download, std::shared_ptr<DownloadState> state)
        : download(WEBKIT_DOWNLOAD(g_object_ref(download))), state(std::move(state)) {}
    // Example: when ask keeps no copy of request.accept, the request dies as decideDestination
    // returns, the last reference goes, and this destructor cancels the download.
    ~Destination() {
        if (!decided) refuse();
        g_object_unref(download);
    }
    Destination(const Destination&) = delete;
    Destination& operator=(const Destination&) = delete;

    void refuse() {
        decided = true;
        // Setting ended before cancelling means the failed signal that the cancel brings reports
        // nothing; a download that has already ended is left alone.
        if (std::exchange(state->ended, true)) return;
        webkit_download_cancel(download);
    }

    WebKitDownload* download;
    std::shared_ptr<DownloadState> state;
    bool decided = false;
};

// Returning TRUE tells the engine the destination is being handled, so it waits until accept sets
// one or a refusal cancels.
gboolean decideDestination(WebKitDownload* download, gchar* suggestedName, gpointer data) {
    auto shared = *static_cast<std::shared_ptr<DownloadState>*>(data);
    auto destination = std::make_shared<Destination>(download, shared);
    DownloadRequest request;
    WebKitURIRequest* uri = webkit_download_get_request(download);
    request.url = uri && webkit_uri_request_get_uri(uri) ? webkit_uri_request_get_uri(uri) : "";
    request.suggestedName = suggestedName ? suggestedName : "";
    request.start = shared->start;
    request.accept = [destination](const std::string& path, DownloadEvents events) -> std::shared_ptr<Download> {
        // A second accept, or one after a refusal or an end, answers null and changes nothing.
        if (destination->decided || destination->state->ended) return nullptr;
        destination->decided = true;
        destination->state->events = std::move(events);
        // Never over an existing file; the application picked a free name.
        webkit_download_set_allow_overwrite(destination->download, FALSE);
        webkit_download_set_destination(destination->download, path.c_str());
        return std::make_shared<WebKitDownloadHandle>(destination->download, destination->state);
    };
    // Not a copy of the download's: asking must not keep it waiting.
    std::weak_ptr<Destination> waiting = destination;
    request.askWhereToSave = [waiting](const std::string& folder, const std::string& name,
                                       std::function<void(std::optional<std::string>)> chosen) {
        auto destination = waiting.lock();
        WebKitWebView* view = destination ? webkit_download_get_web_view(destination->download) : nullptr;
        // Once the destination is decided or given up, no chooser is shown and the caller gets no
        // path.
        if (!destination || destination->decided) return chosen(std::nullopt);
        chooseSaveLocation(view ? GTK_WIDGET(view) : nullptr, folder, name, std::move(chosen));
    };
    try {
        if (shared->ask) shared->ask(request);
    } catch (...) {
        // A throwing ask is taken as a refusal at once rather than waiting for the request's
        // copies to go.
        destination->refuse();
    }
    return TRUE;
}

void createdDestination(WebKitDownload*, gchar*, gpointer data) {
    DownloadState& state = stateOf(data);
    if (!state.ended && state.events.onFileCreated) state.events.onFileCreated();
}

void receivedData(WebKitDownload* download, guint64, gpointer data) {
    DownloadState& state = stateOf(data);
    if (state.ended || !state.events.onProgress) return;
    state.events.onProgress(webkit_download_get_estimated_progress(download), webkit_download_get_received_data_length(download));
}

void failed(WebKitDownload*, GError* error, gpointer data) {
    DownloadState& state = stateOf(data);
    if (state.ended) return;
    state.ended = true;
    const bool cancelled = state.cancelled || g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER);
    // error may be null, hence the fallback text.
    if (state.events.onFailed) state.events.onFailed(error ? error->message : "download failed", cancelled);
}

void finished(WebKitDownload*, gpointer data) {
    DownloadState& state = stateOf(data);
    // WebKit emits finished after failed too.
    if (state.ended) return;
    state.ended = true;
    if (state.events.onFinished) state.events.onFinished();
}

}  // namespace

void followDownload(WebKitDownload* download, DownloadStart start, std::function<void(DownloadRequest&)> ask) {
    auto state = std::make_shared<DownloadState>();
    state->start = start;
    state->ask = std::move(ask);
    auto connect = [&](const char* signal, GCallback callback) {
        // Each connection owns its own copy, deleted by its closure's destroy notify, so whatever
        // order the connections go in, the state outlives every handler that can still run.
        g_signal_connect_data(download, signal, callback, new std::shared_ptr<DownloadState>(state),
                              [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<DownloadState>*>(data); },
                              G_CONNECT_DEFAULT);
    };
    connect("decide-destination", G_CALLBACK(decideDestination));
    connect("created-destination", G_CALLBACK(createdDestination));
    connect("received-data", G_CALLBACK(receivedData));
    connect("failed", G_CALLBACK(failed));
    connect("finished", G_CALLBACK(finished));
}

}  // namespace zephra::plugins::web_view
