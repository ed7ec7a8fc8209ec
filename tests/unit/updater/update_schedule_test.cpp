/*
 * Tests secondsUntilDue(lastCheck, now, interval) against a table. Never checked, overdue,
 * future-dated and zero-interval cases all give 0; otherwise the result is whatever remains of the
 * interval since the last check.
 */
#include "plugins/updater/update_schedule.h"

#include <gtest/gtest.h>

namespace zephra::plugins::updater {
namespace {

constexpr std::int64_t day = 86400;
// A fixed clock keeps the results independent of real time; for example, a last check at now -
// 3600 with an interval of 86400 gives 82800.
constexpr std::int64_t now = 1'800'000'000;

struct DueCase {
    const char* name;
    std::optional<std::int64_t> lastCheck;
    std::int64_t interval;
    std::int64_t expected;
};

TEST(UpdateScheduleTest, SecondsUntilTheNextBackgroundCheck) {
    const DueCase cases[] = {
        {"never checked: at once", std::nullopt, day, 0},
        {"restart an hour after a check: the rest of the day", now - 3600, day, day - 3600},
        {"restart right after a check: a whole day", now, day, day},
        {"last check a day ago: at once", now - day, day, 0},
        {"last check a week ago: at once, not seven times", now - 7 * day, day, 0},
        {"last check in the future (clock set back): at once", now + 3600, day, 0},
        {"no interval: every request checks", now - 10, 0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(secondsUntilDue(c.lastCheck, now, c.interval), c.expected) << c.name;
}

}  // namespace
}  // namespace zephra::plugins::updater
