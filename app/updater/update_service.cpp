#include "app/updater/update_service.h"

#include <exception>

#include "app/support/debug_log.h"

namespace zephra::app {
namespace {

std::string errorText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

Task<void> UpdateService::initialize() {
    std::exception_ptr failure;
    try {
        co_await backend.setFeedURL(feedUrl);
        co_await backend.setScheduledCheckInterval(checkIntervalSeconds);
        co_await backend.checkForUpdates(true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) debugLog("[update] initialize failed: " + errorText(failure));
}

Task<void> UpdateService::checkNow() {
    co_await backend.setFeedURL(feedUrl);
    co_await backend.checkForUpdates(false);
}

}  // namespace zephra::app
