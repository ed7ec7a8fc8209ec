/*
 * Computes how long to wait before the next background check, counted from the last remembered
 * check.
 */
#include "plugins/updater/update_schedule.h"

#include <algorithm>

namespace zephra::plugins::updater {

std::int64_t secondsUntilDue(std::optional<std::int64_t> lastCheck, std::int64_t now, std::int64_t interval) {
    // A non-positive interval also makes a check due now.
    if (!lastCheck || *lastCheck > now || interval <= 0) return 0;
    const std::int64_t elapsed = now - *lastCheck;
    // With interval 3600, elapsed 1000 gives 2600 and elapsed 4000 clamps to 0.
    return std::max<std::int64_t>(0, interval - elapsed);
}

}  // namespace zephra::plugins::updater
