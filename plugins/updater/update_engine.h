#pragma once
// The update engine as the application sees it: where the feed is, how often to look, and
// "look now". Finding, offering, downloading and installing are the engine's own work.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zephra::plugins::updater {

class UpdateEngine {
public:
    virtual ~UpdateEngine() = default;
    // Each completes (from the main loop) once the engine has accepted the request, with
    // nothing or the reason it did not.
    using Accepted = std::function<void(std::optional<std::string> error)>;
    virtual void setFeedURL(const std::string& url, Accepted done) = 0;
    virtual void setScheduledCheckInterval(std::int64_t seconds, Accepted done) = 0;
    // In the background the engine checks only when its schedule says a check is due, and
    // tells of a found update with a desktop notification; otherwise it checks at once and
    // answers in its update window.
    virtual void checkForUpdates(bool inBackground, Accepted done) = 0;
};


}  // namespace zephra::plugins::updater
