#pragma once
// Configures the update engine and starts its checks: once at start in the background, and
// when the user asks from the application menu.
#include <cstdint>
#include <string>

#include "app/updater/updater_backend.h"

namespace zephra::app {

class UpdateService {
public:
    UpdateService(UpdaterBackend& backend, std::string feedUrl) : backend(backend), feedUrl(std::move(feedUrl)) {}

    // Feed URL, the daily interval, a background check; a failure is one log line.
    Task<void> initialize();
    // Feed URL, then an interactive check; failures go to the caller.
    Task<void> checkNow();

    static constexpr std::int64_t checkIntervalSeconds = 86400;

    UpdaterBackend& backend;
    const std::string feedUrl;
};

}  // namespace zephra::app
