#include "app/updater/appcast_url.h"

#include "app/settings/build_settings.h"

namespace zephra::app {

std::string resolveAppcastUrl() { return std::string(settings::updateFeedHost) + appcastPath; }

}  // namespace zephra::app
