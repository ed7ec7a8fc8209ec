/*
 * Turns a tab's view events into problem pages. The constructor subscribes to the host's tab
 * events. When a main-frame load cannot reach its server, the tab shows the offline page and is
 * handed to OfflineRecovery, which later reloads the address through the host by tab id. A
 * finished load, a process end, or the view or tab going away takes the tab out of recovery, and
 * the desktop network monitor reporting the network available tells recovery too.
 */
#include "app/tabs/tab_problem_pages.h"

#include <gio/gio.h>

#include "app/support/debug_log.h"

namespace zephra::app {

using namespace plugins::web_view;

TabProblemPages::TabProblemPages(WebViewHost& host, Scheduler& scheduler, Colors colors, OfflineRecovery::Probe probe)
    : host_(host),
      colors_(std::move(colors)),
      recovery_(scheduler, std::move(probe), [this](const std::string& tabId, const std::string& url) {
          // The tab may have lost its view meanwhile; then nothing is reloaded.
          if (auto* view = host_.controllerFor(tabId)) view->loadUrl(url);
      }) {
    TabViewListener listener;
    listener.loadFailed = [this](const std::string& id, WebViewController& view, const LoadError& e) { loadFailed(id, view, e); };
    listener.loadStopped = [this](const std::string& id, WebViewController& view) { loadStopped(id, view); };
    listener.processEnded = [this](const std::string& id, WebViewController& view, ProcessEnd end) { processEnded(id, view, end); };
    listener.viewEnded = [this](const std::string& id) { forget(id); };
    listener.tabClosed = [this](const std::string& id) { forget(id); };
    subscription_ = host_.events().subscribe(std::move(listener));
    GNetworkMonitor* monitor = g_network_monitor_get_default();
    // The unary plus makes the lambda a plain function pointer for G_CALLBACK, and this is passed
    // as its user data.
    networkHandler_ = g_signal_connect(monitor, "network-changed", G_CALLBACK(+[](GNetworkMonitor*, gboolean available, gpointer self) {
                                           if (available) static_cast<TabProblemPages*>(self)->networkAvailable();
                                       }),
                                       this);
}

// Disconnecting by the stored id keeps the monitor from calling this object once it is destroyed.
TabProblemPages::~TabProblemPages() { g_signal_handler_disconnect(g_network_monitor_get_default(), networkHandler_); }

void TabProblemPages::loadFailed(const std::string& tabId, WebViewController& view, const LoadError& error) {
    if (!isUnreachable(error)) return;
    const ProblemPage page = offlinePage(error);
    debugLog("[wv] " + tabId + " shows \"" + page.title + "\" for " + error.url);
    view.showOwnPage(problemPageHtml(page, colors_()), error.url);
    recovery_.tabOffline(tabId, error.url);
}

void TabProblemPages::loadStopped(const std::string& tabId, WebViewController& view) {
    // While the view shows its own page, a finished load does not mean the server answered, so the
    // tab stays in recovery.
    if (view.showsOwnPage()) return;
    recovery_.tabBack(tabId);
}

void TabProblemPages::processEnded(const std::string& tabId, WebViewController& view, ProcessEnd end) {
    const char* why = end == ProcessEnd::exceededMemory ? "exceeded its memory limit"
                      : end == ProcessEnd::terminated   ? "was ended"
                                                        : "crashed";
    debugLog("[wv] the web process of " + tabId + " " + why + " at " + view.url());
    // Recovery stops before the crashed page replaces any offline page, so no retry reloads over
    // it.
    recovery_.tabBack(tabId);
    showCrashedPage(view, end, colors_(), host_.tabsSharingProcessWith(tabId));
}

void TabProblemPages::forget(const std::string& tabId) { recovery_.tabBack(tabId); }

}  // namespace zephra::app
