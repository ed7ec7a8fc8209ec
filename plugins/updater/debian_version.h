#pragma once
// Debian package versions ("[epoch:]upstream[-revision]") read and ordered as dpkg does,
// for what a downloaded package says it is.
#include <optional>
#include <string>
#include <string_view>

namespace zephra::plugins::updater {

struct DebianVersion {
    unsigned long epoch = 0;
    std::string upstream;
    std::string revision;  // empty when there is none
};

// Nothing when dpkg would not accept `text` as a version: an epoch that is not a number, an
// upstream part that is empty or does not start with a digit, an empty revision after the
// last hyphen, or a character outside those Debian allows (letters, digits, ".+~", and "-"
// and ":" in the upstream part). White space is not trimmed.
std::optional<DebianVersion> parseDebianVersion(std::string_view text);

// Negative, zero or positive as `a` is older than, the same as or newer than `b`: epochs
// as numbers, then upstream parts, then revisions, each in runs of non-digits (letters
// before other characters, "~" before everything, even the end) and runs of digits as
// numbers. "1.0" and "0:1.0-0" are the same version.
int compareDebianVersions(const DebianVersion& a, const DebianVersion& b);

}  // namespace zephra::plugins::updater
