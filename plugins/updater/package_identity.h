#pragma once
// The signature proves who made a package, not which one the feed offered: the feed is not
// signed. A package is installed only when its own control data says it is this program,
// for this architecture, in the offered version, and newer than the running one.
#include <optional>
#include <string>

namespace zephra::plugins::updater {

struct ExpectedPackage {
    std::string name;            // this program's package name
    std::string architecture;    // this build's, as dpkg names it
    std::string offeredVersion;  // the feed item's version
    std::string runningVersion;
};

// Nothing when the package at `packagePath` is the expected one; otherwise why not, in
// words for the update window. Versions compare as dpkg compares them.
std::optional<std::string> checkPackageIdentity(const std::string& packagePath, const ExpectedPackage& expected);

}  // namespace zephra::plugins::updater
