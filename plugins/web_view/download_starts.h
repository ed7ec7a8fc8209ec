#pragma once
// Who started a view's downloads. The engine does not say, but every download a page starts
// follows the view's navigation decision for its URL, which carries the engine's user
// gesture flag; one made from a response follows the response decision too, which knows
// whether the top document or a frame loaded it. A link with a download attribute has no
// response decision: the page's own link sends the page's address as its referrer.
#include <deque>
#include <string>

#include "plugins/web_view/web_view.h"

namespace zephra::plugins::web_view {

class DownloadStarts {
public:
    // The application itself loads `url`: its navigation is as good as the user's.
    void applicationLoads(const std::string& url) { applicationUrl_ = url; }
    void navigationDecided(const std::string& url, bool userGesture);
    void responseDownloaded(const std::string& url, bool topDocument);
    // The view committed a new page.
    void pageLoaded() { withoutGesture_ = 0; }

    // For a download of `url` whose request carries `referrer` (empty when none), in a view
    // showing `pageUrl`. Without any navigation before it, the user or the application
    // started it (the context menu's "Download Linked File").
    DownloadStart started(const std::string& url, const std::string& referrer, const std::string& pageUrl);

private:
    struct Navigation {
        std::string url;
        bool userGesture = false;
        int frame = -1;  // from the response decision: 0 the top document, 1 a frame; -1 none
    };
    std::deque<Navigation> recent_;  // newest last
    std::string applicationUrl_;     // until its navigation is decided
    int withoutGesture_ = 0;
};

}  // namespace zephra::plugins::web_view
