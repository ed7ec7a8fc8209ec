#pragma once
// When the next background check is due, counted from the last one the preferences
// remember, so that a restart does not check again at once.
#include <cstdint>
#include <optional>

namespace zephra::plugins::updater {

// Seconds from `now` until a check is due (0: now). Times are Unix seconds. No last check,
// or one that lies in the future (the clock was set back), makes it due now.
std::int64_t secondsUntilDue(std::optional<std::int64_t> lastCheck, std::int64_t now, std::int64_t interval);

}  // namespace zephra::plugins::updater
