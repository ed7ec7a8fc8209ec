#include "app/tabs/tab_problem_pages.h"

#include <gio/gio.h>

#include "app/support/debug_log.h"

namespace zephra::app {

using namespace plugins::web_view;

TabProblemPages::TabProblemPages(Scheduler& scheduler, Colors colors, OfflineRecovery::Probe probe)
    : colors_(std::move(colors)),
      recovery_(scheduler, std::move(probe), [this](const std::string& tabId, const std::string& url) {
          auto it = offlineViews_.find(tabId);
          if (it != offlineViews_.end()) it->second->loadUrl(url);
      }) {
    GNetworkMonitor* monitor = g_network_monitor_get_default();
    networkHandler_ = g_signal_connect(monitor, "network-changed", G_CALLBACK(+[](GNetworkMonitor*, gboolean available, gpointer self) {
                                           if (available) static_cast<TabProblemPages*>(self)->networkAvailable();
                                       }),
                                       this);
}

TabProblemPages::~TabProblemPages() { g_signal_handler_disconnect(g_network_monitor_get_default(), networkHandler_); }

void TabProblemPages::loadFailed(const std::string& tabId, WebViewController& view, const LoadError& error) {
    if (!isUnreachable(error)) return;
    const ProblemPage page = offlinePage(error);
    debugLog("[wv] " + tabId + " shows \"" + page.title + "\" for " + error.url);
    view.showOwnPage(problemPageHtml(page, colors_()), error.url);
    offlineViews_[tabId] = &view;
    recovery_.tabOffline(tabId, error.url);
}

void TabProblemPages::loadStopped(const std::string& tabId, WebViewController& view) {
    if (view.showsOwnPage()) return;
    offlineViews_.erase(tabId);
    recovery_.tabBack(tabId);
}

void TabProblemPages::processEnded(const std::string& tabId, WebViewController& view, ProcessEnd end) {
    const char* why = end == ProcessEnd::exceededMemory ? "exceeded its memory limit"
                      : end == ProcessEnd::terminated   ? "was ended"
                                                        : "crashed";
    debugLog("[wv] the web process of " + tabId + " " + why + " at " + view.url());
    offlineViews_.erase(tabId);
    recovery_.tabBack(tabId);
    showCrashedPage(view, end, colors_());
}

void TabProblemPages::tabClosed(const std::string& tabId) {
    offlineViews_.erase(tabId);
    recovery_.tabBack(tabId);
}

}  // namespace zephra::app
