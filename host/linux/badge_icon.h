#pragma once
// The unread badge: a 16 x 16 red disc with the count in white.
#include <cairomm/surface.h>

#include <cstdint>

#include "host/core/badge_label.h"

namespace zephra::host {

inline constexpr int badgeIconSize = 16;

// An ARGB image, transparent outside the disc; null for a count of 0 or less.
Cairo::RefPtr<Cairo::ImageSurface> renderBadgeIcon(std::int64_t count);

}  // namespace zephra::host
