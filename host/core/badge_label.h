#pragma once
// What the unread badge says, the same on every platform; drawing it is per platform.
#include <cstdint>
#include <string>

#include "channel/value.h"

namespace zephra::host {

// The count carried by a "setBadge" argument: an integer "count" entry (an int64
// contributes its low 32 bits, signed); anything else is 0.
std::int32_t readBadgeCount(const channel::Value& argument);

// "1".."99", "99+" above; empty for 0 or less.
std::string badgeLabel(std::int32_t count);
// "150 unread"; empty for 0 or less.
std::string badgeDescription(std::int32_t count);

}  // namespace zephra::host
