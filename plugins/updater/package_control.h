#pragma once
// What a downloaded Debian package says it is, read from its own control data.
#include <optional>
#include <string>

namespace zephra::plugins::updater {

struct PackageControl {
    std::string package;
    std::string version;
    std::string architecture;
};

// The package's Package, Version and Architecture fields, as dpkg-deb reads them; nothing
// when dpkg-deb cannot read the file, a field is missing, given twice or runs over more
// than one line, or the answer is larger than control data of these fields can be.
// dpkg-deb is the reader the installer itself uses, so no second parser can see another
// package than the one that gets installed. `packagePath` must be absolute.
std::optional<PackageControl> readPackageControl(const std::string& packagePath);

}  // namespace zephra::plugins::updater
