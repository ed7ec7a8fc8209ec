#pragma once
// The update service as the page starts it: at start and from "Check for Updates…", without
// waiting. Each running operation holds the service and its backend, so one the engine
// answers after this is gone touches nothing freed.
#include <memory>

#include "app/updater/auto_updater_backend.h"
#include "app/updater/update_service.h"
#include "plugins/updater/update_engine.h"

namespace zephra::app {

class UpdateTasks {
public:
    // Null `engine`: the host has none, and every operation fails as the service says.
    explicit UpdateTasks(plugins::updater::UpdateEngine* engine);

    void initialize() { run(&UpdateService::initialize); }
    void checkNow() { run(&UpdateService::checkNow); }

private:
    void run(Task<void> (UpdateService::*operation)());

    std::shared_ptr<AutoUpdaterBackend> backend_;
    std::shared_ptr<UpdateService> service_;
};

}  // namespace zephra::app
