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
    downgrade,     // 1.2.0+7, but the package is the genuinely signed 1.0.0+3
    hostile,       // as newer, but the feed names another type for the package and its
                   // version text carries a line break, a forged log line and a bidi override
    otherSystems,  // 1.2.0+7 with a Windows package only
};

std::optional<UpdateFeed> parseUpdateFeed(const std::string& name);
// The names parseUpdateFeed knows, for help texts: "newer, current, …".
std::string updateFeedNames();

// A test package of this program for the build's architecture and its two signatures, made
// at build time.
struct SignedPackage {
    std::string path;
    std::string dsaSignaturePath;
    std::string edSignaturePath;
};
struct UpdateFixtures {
    SignedPackage next;   // 1.2.0+7
    SignedPackage older;  // 1.0.0+3
};
UpdateFixtures buildUpdateFixtures();

inline constexpr const char* appcastRoute = "/desktop/appcast-windows.xml";
inline constexpr const char* downloadsPrefix = "/desktop/downloads/";
// "?to=<address>" answers 302 to that address, when it is on this machine.
inline constexpr const char* redirectRoute = "/desktop/hop";
// The file name of the Linux package the feed offers: "zephra-ai_1.2.0+7_<architecture>.deb".
std::string updatePackageName();

// Nothing for paths that are not the update server's.
std::optional<Response> routeUpdates(const Request& request, UpdateFeed feed, const UpdateFixtures& fixtures,
                                     const std::string& origin);

}  // namespace zephra::devserver
