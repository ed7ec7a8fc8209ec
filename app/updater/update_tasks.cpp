#include "app/updater/update_tasks.h"

#include "app/updater/appcast_url.h"

namespace zephra::app {

UpdateTasks::UpdateTasks(plugins::updater::UpdateEngine* engine)
    : backend_(std::make_shared<AutoUpdaterBackend>(engine)),
      service_(std::make_shared<UpdateService>(*backend_, resolveAppcastUrl())) {}

void UpdateTasks::run(Task<void> (UpdateService::*operation)()) {
    [](std::shared_ptr<UpdateService> service, std::shared_ptr<AutoUpdaterBackend> backend,
       Task<void> (UpdateService::*run)()) -> Task<void> {
        (void)backend;  // kept alive for the service's reference
        co_await ((*service).*run)();
    }(service_, backend_, operation)
                                        .detach();
}

}  // namespace zephra::app
