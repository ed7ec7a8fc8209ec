#pragma once
#include <string>

namespace zephra::app {

// The user's download folder: XDG_DOWNLOAD_DIR as the desktop configured it, else
// "Downloads" in the home folder.
std::string downloadFolder();

}  // namespace zephra::app
