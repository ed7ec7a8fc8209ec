#include "plugins/web_view/download_starts.h"

#include <algorithm>

#include "plugins/web_view/web_origin.h"

namespace zephra::plugins::web_view {
namespace {

// Navigations whose download may still be on its way; frames of a busy page navigate often.
constexpr std::size_t navigationsKept = 64;

std::string withoutFragment(const std::string& url) { return url.substr(0, url.find('#')); }

// A link download without a response decision: the page's own links send its address as
// the referrer. A blob made by the page's origin counts as the page's: a frame of that
// origin can script the page itself. Anything else, a referrer kept back included, is a
// frame's as far as anyone can tell.
bool linkOfTheTopDocument(const std::string& url, const std::string& referrer, const std::string& pageUrl) {
    if (!referrer.empty()) return referrer == withoutFragment(pageUrl);
    constexpr std::string_view blobScheme = "blob:";
    if (!url.starts_with(blobScheme)) return false;
    // A blob's origin is that of the URL inside it.
    const auto blobOrigin = webOriginOf(url.substr(blobScheme.size()));
    return blobOrigin && blobOrigin == webOriginOf(pageUrl);
}

}  // namespace

void DownloadStarts::navigationDecided(const std::string& url, bool userGesture) {
    if (!applicationUrl_.empty() && url == applicationUrl_) {
        applicationUrl_.clear();
        userGesture = true;
    }
    recent_.push_back({url, userGesture, -1});
    if (recent_.size() > navigationsKept) recent_.pop_front();
}

void DownloadStarts::responseDownloaded(const std::string& url, bool topDocument) {
    auto latest = std::find_if(recent_.rbegin(), recent_.rend(), [&](const Navigation& n) { return n.url == url; });
    if (latest != recent_.rend()) {
        latest->frame = topDocument ? 0 : 1;
    } else {
        // Its navigation fell out of the record: the frame is known, a gesture is not.
        navigationDecided(url, false);
        recent_.back().frame = topDocument ? 0 : 1;
    }
}

DownloadStart DownloadStarts::started(const std::string& url, const std::string& referrer, const std::string& pageUrl) {
    auto latest = std::find_if(recent_.rbegin(), recent_.rend(), [&](const Navigation& n) { return n.url == url; });
    if (latest == recent_.rend()) return {true, false, withoutGesture_};
    const Navigation navigation = *latest;
    recent_.erase(std::next(latest).base());
    DownloadStart start;
    start.userGesture = navigation.userGesture;
    start.fromFrame = navigation.frame == -1 ? !linkOfTheTopDocument(url, referrer, pageUrl) : navigation.frame == 1;
    if (!start.userGesture) ++withoutGesture_;
    start.withoutGestureThisPage = withoutGesture_;
    return start;
}

}  // namespace zephra::plugins::web_view
