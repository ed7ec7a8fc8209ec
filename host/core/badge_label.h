#pragma once
// What the unread badge says, the same on every platform; drawing it is per platform. The
// count is the application's 64-bit total: the label caps the text, never the number.
#include <cstdint>
#include <string>

namespace zephra::host {

// "1".."99", "99+" above; empty for 0 or less.
std::string badgeLabel(std::int64_t count);
// "150 unread"; empty for 0 or less.
std::string badgeDescription(std::int64_t count);

}  // namespace zephra::host
