#pragma once
// What a tab shows when its page cannot be shown: the offline page when the server is out
// of reach (and the tab's way back, OfflineRecovery), the crashed page when the page's web
// process ended. The web view host reports its views' events here.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/support/scheduler.h"
#include "app/tabs/offline_recovery.h"
#include "app/tabs/tab_problem_page.h"
#include "plugins/web_view/web_view.h"

namespace zephra::app {

class TabProblemPages {
public:
    using Colors = std::function<ProblemPageColors()>;
    // `probe` defaults to a connection to the server; tests give their own.
    TabProblemPages(Scheduler& scheduler, Colors colors, OfflineRecovery::Probe probe = connectionProbe());
    ~TabProblemPages();

    void loadFailed(const std::string& tabId, plugins::web_view::WebViewController& view,
                    const plugins::web_view::LoadError& error);
    void loadStopped(const std::string& tabId, plugins::web_view::WebViewController& view);
    void processEnded(const std::string& tabId, plugins::web_view::WebViewController& view, plugins::web_view::ProcessEnd end);
    void tabClosed(const std::string& tabId);

    // The desktop's network monitor reported the network back.
    void networkAvailable() { recovery_.networkAvailable(); }
    bool isOffline(const std::string& tabId) const { return recovery_.isOffline(tabId); }

private:
    Colors colors_;
    std::map<std::string, plugins::web_view::WebViewController*> offlineViews_;
    OfflineRecovery recovery_;
    unsigned long networkHandler_ = 0;
};

}  // namespace zephra::app
