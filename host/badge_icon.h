#pragma once
// The unread badge: a 16 x 16 red disc with the count in white.
#include <cairomm/surface.h>

#include <cstdint>
#include <string>

#include "channel/value.h"

namespace zephra::host {

inline constexpr int badgeIconSize = 16;

// The count carried by a "setBadge" argument: an integer "count" entry (an int64
// contributes its low 32 bits, signed); anything else is 0.
std::int32_t readBadgeCount(const channel::Value& argument);

// "1".."99", "99+" above; empty for 0 or less.
std::string badgeLabel(std::int32_t count);
// "150 unread"; empty for 0 or less.
std::string badgeDescription(std::int32_t count);

// An ARGB image, transparent outside the disc; null for a count of 0 or less.
Cairo::RefPtr<Cairo::ImageSurface> renderBadgeIcon(std::int32_t count);

}  // namespace zephra::host
