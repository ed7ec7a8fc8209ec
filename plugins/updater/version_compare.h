#pragma once
// Orders version texts such as "1.1.0+6" and "1.2.0-beta2" the way release feeds mean them.
#include <string_view>

namespace zephra::plugins::updater {

// Negative when `a` is older than `b`, 0 when they are the same release, positive when newer.
// Digit runs compare as numbers (any length), letter runs as text; ".", "+", "-", "_" and
// spaces only separate. A missing part counts as 0 against a number ("1.0" == "1.0.0") and
// as newer than a letter part ("1.0" > "1.0beta").
int compareVersions(std::string_view a, std::string_view b);

}  // namespace zephra::plugins::updater
