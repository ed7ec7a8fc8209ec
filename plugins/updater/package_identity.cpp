/*
 * Compares a downloaded package's own control fields with what the updater expects and returns the
 * first mismatch as a message for the update window. The checks run in order: readable control
 * data, package name, architecture, a version equal to the offered one, and a version strictly
 * newer than the running one. Versions are parsed and compared with the Debian version functions.
 */
#include "plugins/updater/package_identity.h"

#include "plugins/updater/debian_version.h"
#include "plugins/updater/package_control.h"

namespace zephra::plugins::updater {

std::optional<std::string> checkPackageIdentity(const std::string& packagePath, const ExpectedPackage& expected) {
    const auto control = readPackageControl(packagePath);
    if (!control) return "The update's package information could not be read.";
    if (control->package != expected.name) {
        return "The update is the package \"" + control->package + "\", not " + expected.name + ".";
    }
    if (control->architecture != expected.architecture) {
        return "The update is built for " + control->architecture + ", not for this computer's " + expected.architecture + ".";
    }
    const auto version = parseDebianVersion(control->version);
    if (!version) return "The update's version \"" + control->version + "\" is not a package version.";
    const auto offered = parseDebianVersion(expected.offeredVersion);
    // An offered version that does not parse also refuses the package, since equality cannot be
    // shown.
    if (!offered || compareDebianVersions(*version, *offered) != 0) {
        return "The update is version " + control->version + ", not the offered " + expected.offeredVersion + ".";
    }
    const auto running = parseDebianVersion(expected.runningVersion);
    // Equal counts as not newer: a comparison result of 0 refuses a package of the running
    // version.
    if (!running || compareDebianVersions(*version, *running) <= 0) {
        return "The update (" + control->version + ") is not newer than the running version " + expected.runningVersion + ".";
    }
    return std::nullopt;
}

}  // namespace zephra::plugins::updater
