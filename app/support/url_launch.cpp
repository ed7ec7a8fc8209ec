#include "app/support/url_launch.h"

namespace zephra::app {

Task<bool> launchUrl(plugins::url_launcher::UrlLauncher* launcher, std::string uri) {
    if (!launcher) co_return false;
    co_return co_await Callback<bool>([launcher, &uri](std::function<void(bool)> done) { launcher->launch(uri, std::move(done)); });
}

}  // namespace zephra::app
