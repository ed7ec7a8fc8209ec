#include "host/core/badge_label.h"

namespace zephra::host {

std::int32_t readBadgeCount(const channel::Value& argument) {
    const auto* count = argument.find("count");
    if (!count) return 0;
    if (count->isInt32()) return count->asInt32();
    if (count->isInt64()) return static_cast<std::int32_t>(static_cast<std::uint32_t>(count->asInt64()));
    return 0;
}

std::string badgeLabel(std::int32_t count) {
    if (count <= 0) return {};
    return count > 99 ? "99+" : std::to_string(count);
}

std::string badgeDescription(std::int32_t count) {
    return count > 0 ? std::to_string(count) + " unread" : std::string();
}

}  // namespace zephra::host
