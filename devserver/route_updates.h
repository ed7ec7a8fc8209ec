#pragma once
// The release feed the update engine reads, its release notes and the packages it names,
// served over HTTPS. What the feed offers is set by the test or the demo.
#include <optional>
#include <string>

#include "devserver/http_exchange.h"

namespace zephra::devserver {

enum class UpdateFeed {
    newer,         // 1.2.0+7 with a signed package for Linux (and one for Windows)
    current,       // only the running version 1.1.0+6
    tampered,      // as newer, but the package has one byte changed after signing
    otherSystems,  // 1.2.0+7 with a Windows package only
};

std::optional<UpdateFeed> parseUpdateFeed(const std::string& name);

// The signed test package and its signatures, made at build time.
struct UpdateFixtures {
    std::string packagePath;
    std::string dsaSignaturePath;
    std::string edSignaturePath;
};
UpdateFixtures buildUpdateFixtures();

inline constexpr const char* appcastRoute = "/desktop/appcast-windows.xml";
inline constexpr const char* updatePackageName = "zephra-ai_1.2.0+7_all.deb";

// Nothing for paths that are not the update server's.
std::optional<Response> routeUpdates(const Request& request, UpdateFeed feed, const UpdateFixtures& fixtures,
                                     const std::string& origin);

}  // namespace zephra::devserver
