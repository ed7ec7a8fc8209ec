#pragma once
// What a tab shows when its page cannot be shown: the offline page when the server is out
// of reach (and the tab's way back, OfflineRecovery), the crashed page when the page's web
// process ended. It follows the web view host's tab events and reaches a tab's view only
// through the host, by the tab's id, so a view unloaded meanwhile is never touched.
#include <functional>
#include <set>
#include <string>

#include "app/support/scheduler.h"
#include "app/tabs/offline_recovery.h"
#include "app/tabs/tab_problem_page.h"
#include "app/tabs/webview_host.h"
#include "plugins/web_view/web_view.h"

namespace zephra::app {

class TabProblemPages {
public:
    using Colors = std::function<ProblemPageColors()>;
    // `probe` defaults to a connection to the server; tests give their own.
    TabProblemPages(WebViewHost& host, Scheduler& scheduler, Colors colors, OfflineRecovery::Probe probe = connectionProbe());
    ~TabProblemPages();
    TabProblemPages(const TabProblemPages&) = delete;
    TabProblemPages& operator=(const TabProblemPages&) = delete;

    // The desktop's network monitor reported the network back.
    void networkAvailable() { recovery_.networkAvailable(); }
    bool isOffline(const std::string& tabId) const { return recovery_.isOffline(tabId); }

private:
    void loadFailed(const std::string& tabId, plugins::web_view::WebViewController& view,
                    const plugins::web_view::LoadError& error);
    void loadStopped(const std::string& tabId, plugins::web_view::WebViewController& view);
    void processEnded(const std::string& tabId, plugins::web_view::WebViewController& view, plugins::web_view::ProcessEnd end);
    // The tab's view or the tab went away: nothing is left to bring back.
    void forget(const std::string& tabId);

    WebViewHost& host_;
    Colors colors_;
    OfflineRecovery recovery_;
    TabViewEvents::Subscription subscription_;
    unsigned long networkHandler_ = 0;
};

}  // namespace zephra::app
