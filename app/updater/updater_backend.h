#pragma once
// The update engine as the update service uses it.
#include <cstdint>
#include <string>

#include "app/support/task.h"

namespace zephra::app {

class UpdaterBackend {
public:
    virtual ~UpdaterBackend() = default;
    virtual Task<void> setFeedURL(std::string url) = 0;
    virtual Task<void> setScheduledCheckInterval(std::int64_t seconds) = 0;
    virtual Task<void> checkForUpdates(bool inBackground) = 0;
};

}  // namespace zephra::app
