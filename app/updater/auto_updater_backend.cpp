#include "app/updater/auto_updater_backend.h"

#include <optional>
#include <stdexcept>

namespace zephra::app {
namespace {

using Accepted = plugins::updater::UpdateEngine::Accepted;
using Outcome = std::optional<std::string>;

Task<void> forward(plugins::updater::UpdateEngine* engine, std::function<void(plugins::updater::UpdateEngine&, Accepted)> call) {
    if (!engine) throw std::runtime_error("no update engine is available");
    const Outcome error = co_await Callback<Outcome>([engine, &call](std::function<void(Outcome)> done) { call(*engine, std::move(done)); });
    if (error) throw std::runtime_error(*error);
}

}  // namespace

Task<void> AutoUpdaterBackend::setFeedURL(std::string url) {
    return forward(engine_, [url = std::move(url)](plugins::updater::UpdateEngine& engine, Accepted done) {
        engine.setFeedURL(url, std::move(done));
    });
}

Task<void> AutoUpdaterBackend::setScheduledCheckInterval(std::int64_t seconds) {
    return forward(engine_, [seconds](plugins::updater::UpdateEngine& engine, Accepted done) {
        engine.setScheduledCheckInterval(seconds, std::move(done));
    });
}

Task<void> AutoUpdaterBackend::checkForUpdates(bool inBackground) {
    return forward(engine_, [inBackground](plugins::updater::UpdateEngine& engine, Accepted done) {
        engine.checkForUpdates(inBackground, std::move(done));
    });
}

}  // namespace zephra::app
