/*
 * Handles the shared network session's download-started signal for every view. It finds the
 * controller through the download's view and cancels any download that no live, unreleased
 * controller with an onDownload handler can report. Otherwise it classifies the start through that
 * controller's DownloadStarts and hands the download to followDownload.
 */
#include "plugins/web_view/webkit_view_signals.h"

#include "plugins/web_view/webkit_download.h"

namespace zephra::plugins::web_view {

// Every download of the shared session, from whichever view.
void WebKitViewSignals::downloadStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer) {
    WebKitWebView* view = webkit_download_get_web_view(download);
    WebKitViewController* controller = view ? controllerOf(view) : nullptr;
    if (!controller || controller->released_ || !controller->events_.onDownload) {
        // Nobody to show it to: nothing is saved without a sign to the user.
        webkit_download_cancel(download);
        return;
    }
    WebKitURIRequest* request = webkit_download_get_request(download);
    SoupMessageHeaders* headers = request ? webkit_uri_request_get_http_headers(request) : nullptr;
    // The request's address, its Referer header and the view's current address, each empty when
    // missing.
    const DownloadStart start =
        controller->downloadStarts_.started(textOrEmpty(request ? webkit_uri_request_get_uri(request) : nullptr),
                                            textOrEmpty(headers ? soup_message_headers_get_one(headers, "Referer") : nullptr),
                                            textOrEmpty(webkit_web_view_get_uri(view)));
    auto alive = controller->lifetime_.watch();
    // The callback can run after teardown, so the lifetime watch and released_ are checked before
    // delivering.
    followDownload(download, start, [controller, alive](DownloadRequest& request) {
        if (!alive.alive() || controller->released_) return;
        controller->deliver(controller->events_.onDownload, request);
    });
}

}  // namespace zephra::plugins::web_view
