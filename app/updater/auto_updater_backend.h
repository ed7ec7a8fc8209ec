#pragma once
// The update service's backend on the platform's update engine: each operation goes to
// the engine unchanged and completes when the engine has accepted it.
#include "app/updater/updater_backend.h"
#include "plugins/updater/update_engine.h"

namespace zephra::app {

class AutoUpdaterBackend final : public UpdaterBackend {
public:
    // Null: the host has no update engine, and every operation fails.
    explicit AutoUpdaterBackend(plugins::updater::UpdateEngine* engine) : engine_(engine) {}

    Task<void> setFeedURL(std::string url) override;
    Task<void> setScheduledCheckInterval(std::int64_t seconds) override;
    Task<void> checkForUpdates(bool inBackground) override;

private:
    plugins::updater::UpdateEngine* engine_;
};

}  // namespace zephra::app
