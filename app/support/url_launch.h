#pragma once
// Opening an address in the desktop's handler for its scheme, as a task.
#include <string>

#include "app/support/task.h"
#include "plugins/url_launcher/url_launcher.h"

namespace zephra::app {

// True once the desktop launched it; false when it could not, or there is no `launcher`.
Task<bool> launchUrl(plugins::url_launcher::UrlLauncher* launcher, std::string uri);

}  // namespace zephra::app
