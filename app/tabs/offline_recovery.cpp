/*
 * Keeps one Entry per offline tab and runs a loop per tab: wait backoff[attempt], probe the
 * server, then either reload or wait one step longer. Generation numbers tie each timer and each
 * probe answer to the state that started it, so answers that arrive after a reload, a new failure
 * or tabBack are dropped. A tab leaves the map only through tabBack.
 */
#include "app/tabs/offline_recovery.h"

#include <gio/gio.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace zephra::app {

OfflineRecovery::OfflineRecovery(Scheduler& scheduler, Probe probe, Reload reload)
    : scheduler_(scheduler), probe_(std::move(probe)), reload_(std::move(reload)) {}

OfflineRecovery::~OfflineRecovery() {
    for (auto& [id, entry] : tabs_) scheduler_.cancel(entry.timer);
}

void OfflineRecovery::tabOffline(const std::string& tabId, const std::string& url) {
    auto [it, added] = tabs_.try_emplace(tabId);
    Entry& entry = it->second;
    if (!added) {
        scheduler_.cancel(entry.timer);
        // Repeated failures give attempt 0, 1, 2 and so on, capped at 5 (30 s). After
        // networkAvailable sets startOver, the next failure drops back to 0 (1 s).
        entry.attempt = entry.startOver ? 0 : std::min(entry.attempt + 1, std::size(backoff) - 1);
    }
    entry.startOver = false;
    entry.url = url;
    scheduleProbe(tabId, entry);
}

void OfflineRecovery::tabBack(const std::string& tabId) {
    auto it = tabs_.find(tabId);
    if (it == tabs_.end()) return;
    scheduler_.cancel(it->second.timer);
    tabs_.erase(it);
}

void OfflineRecovery::networkAvailable() {
    // The ids are copied first because reload_ may re-enter tabOffline or tabBack and change the
    // map during the walk.
    std::vector<std::string> ids;
    for (const auto& [id, entry] : tabs_) ids.push_back(id);
    for (const auto& id : ids) {
        auto it = tabs_.find(id);
        if (it == tabs_.end()) continue;  // a reload before this one closed it
        it->second.startOver = true;
        reload(id, it->second);
    }
}

void OfflineRecovery::scheduleProbe(const std::string& tabId, Entry& entry) {
    // The closure carries this generation, so probe can tell whether the entry has moved on since
    // the timer was set.
    entry.generation = ++nextGeneration_;
    const std::uint64_t generation = entry.generation;
    entry.timer = scheduler_.schedule(backoff[entry.attempt], [this, tabId, generation] {
        auto it = tabs_.find(tabId);
        if (it != tabs_.end()) it->second.timer = 0;
        probe(tabId, generation);
    });
}

void OfflineRecovery::probe(const std::string& tabId, std::uint64_t generation) {
    auto it = tabs_.find(tabId);
    if (it == tabs_.end() || it->second.generation != generation) return;
    // The answer comes later; the lifetime watch drops it if this object is gone by then.
    auto alive = lifetime_.watch();
    probe_(it->second.url, [this, alive, tabId, generation](bool reachable) {
        if (!alive.alive()) return;
        auto it = tabs_.find(tabId);
        if (it == tabs_.end() || it->second.generation != generation) return;
        Entry& entry = it->second;
        if (reachable) {
            reload(tabId, entry);
            return;
        }
        entry.attempt = std::min(entry.attempt + 1, std::size(backoff) - 1);
        scheduleProbe(tabId, entry);
    });
}

void OfflineRecovery::reload(const std::string& tabId, Entry& entry) {
    // A pending timer is cancelled, and the new generation makes any probe answer still in flight
    // stale.
    scheduler_.cancel(std::exchange(entry.timer, 0));
    entry.generation = ++nextGeneration_;  // the reload's outcome decides what comes next
    // Copied because reload_ may re-enter and replace or erase the entry.
    const std::string url = entry.url;
    // The tab stays listed: a reload that fails again comes back through tabOffline.
    reload_(tabId, url);
}

OfflineRecovery::Probe connectionProbe(std::chrono::seconds timeout) {
    return [timeout](const std::string& url, std::function<void(bool)> done) {
        GSocketClient* client = g_socket_client_new();
        g_socket_client_set_timeout(client, static_cast<guint>(timeout.count()));
        // The callback goes to the heap so it can pass through the C user-data pointer; the
        // completion handler takes it back into a unique_ptr, which frees it.
        auto* pending = new std::function<void(bool)>(std::move(done));
        const char* scheme = g_uri_peek_scheme(url.c_str());
        const guint16 defaultPort = scheme && g_str_equal(scheme, "https") ? 443 : 80;
        g_socket_client_connect_to_uri_async(
            client, url.c_str(), defaultPort, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::function<void(bool)>> done(static_cast<std::function<void(bool)>*>(data));
                GSocketConnection* connection =
                    g_socket_client_connect_to_uri_finish(G_SOCKET_CLIENT(source), result, nullptr);
                if (connection) {
                    // Only whether a connection was made matters, so it is closed at once.
                    g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
                    g_object_unref(connection);
                }
                (*done)(connection != nullptr);
            },
            pending);
        g_object_unref(client);  // the operation holds its own reference
    };
}

}  // namespace zephra::app
