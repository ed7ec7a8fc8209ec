#pragma once
// Where the release feed is: fixed when the program is built.
#include <string>

namespace zephra::app {

inline constexpr const char* appcastPath = "/desktop/appcast-windows.xml";

// The feed host (a build setting) followed by the feed's path.
std::string resolveAppcastUrl();

}  // namespace zephra::app
