#include "host/core/badge_label.h"

namespace zephra::host {

std::string badgeLabel(std::int64_t count) {
    if (count <= 0) return {};
    return count > 99 ? "99+" : std::to_string(count);
}

std::string badgeDescription(std::int64_t count) {
    return count > 0 ? std::to_string(count) + " unread" : std::string();
}

}  // namespace zephra::host
