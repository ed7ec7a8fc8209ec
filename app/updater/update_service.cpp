#include "app/updater/update_service.h"

#include <exception>

#include "app/support/debug_log.h"

namespace zephra::app {
Task<void> UpdateService::initialize() {
    try {
        co_await backend.setFeedURL(feedUrl);
        co_await backend.setScheduledCheckInterval(checkIntervalSeconds);
        co_await backend.checkForUpdates(true);
    } catch (const std::exception& e) {
        debugLog(std::string("[update] initialize failed: ") + e.what());
    } catch (...) {
        debugLog("[update] initialize failed: unknown error");
    }
}

Task<void> UpdateService::checkNow() {
    co_await backend.setFeedURL(feedUrl);
    co_await backend.checkForUpdates(false);
}

}  // namespace zephra::app
