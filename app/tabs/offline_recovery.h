#pragma once
// Brings tabs that could not reach the server back by themselves: at once when the desktop
// reports the network back, and when the server accepts connections again, asked with a
// bounded backoff so a server that stays away costs little.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/lifetime_token.h"
#include "app/support/scheduler.h"

namespace zephra::app {

class OfflineRecovery {
public:
    // Answers, later, whether the server of `url` accepts a connection.
    using Probe = std::function<void(const std::string& url, std::function<void(bool reachable)> done)>;
    using Reload = std::function<void(const std::string& tabId, const std::string& url)>;

    // The waits before each probe; the last one repeats.
    static constexpr std::chrono::milliseconds backoff[] = {std::chrono::seconds(1), std::chrono::seconds(2),
                                                            std::chrono::seconds(4), std::chrono::seconds(8),
                                                            std::chrono::seconds(16), std::chrono::seconds(30)};

    OfflineRecovery(Scheduler& scheduler, Probe probe, Reload reload);
    ~OfflineRecovery();

    // The tab failed to reach `url`; again, if it already had, with the next wait.
    void tabOffline(const std::string& tabId, const std::string& url);
    // The tab shows a page again, or went away.
    void tabBack(const std::string& tabId);
    // Every offline tab reloads now, and its waits start over.
    void networkAvailable();
    bool isOffline(const std::string& tabId) const { return tabs_.count(tabId) > 0; }

private:
    struct Entry {
        std::string url;
        std::size_t attempt = 0;
        bool startOver = false;  // the next failure waits the first wait again
        std::uint64_t generation = 0;  // probes of an older generation are stale
        Scheduler::TimerId timer = 0;
    };
    void scheduleProbe(const std::string& tabId, Entry& entry);
    void probe(const std::string& tabId, std::uint64_t generation);
    void reload(const std::string& tabId, Entry& entry);

    Scheduler& scheduler_;
    Probe probe_;
    Reload reload_;
    std::map<std::string, Entry> tabs_;
    std::uint64_t nextGeneration_ = 0;
    LifetimeToken lifetime_;
};

// Connects to the URL's host and port (the scheme's default port when it names none),
// without sending anything; a connection that is not made within `timeout` is no answer.
OfflineRecovery::Probe connectionProbe(std::chrono::seconds timeout = std::chrono::seconds(10));

}  // namespace zephra::app
