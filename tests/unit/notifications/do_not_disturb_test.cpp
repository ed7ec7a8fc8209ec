#include "app/notifications/do_not_disturb.h"

#include <glib.h>
#include <gtest/gtest.h>

namespace zephra::app {
namespace {

// 2026-03-10 14:30:00 UTC.
constexpr std::int64_t afternoon = 1773153000;

struct InUtc : ::testing::Test {
    std::string before;
    void SetUp() override {
        if (const char* tz = g_getenv("TZ")) before = tz;
        g_setenv("TZ", "UTC", TRUE);
        tzset();
    }
    void TearDown() override {
        if (before.empty()) {
            g_unsetenv("TZ");
        } else {
            g_setenv("TZ", before.c_str(), TRUE);
        }
        tzset();
    }
};

TEST_F(InUtc, EachChoiceEndsWhereItSays) {
    EXPECT_EQ(doNotDisturbEnd(DoNotDisturb::off, afternoon), 0);
    EXPECT_EQ(doNotDisturbEnd(DoNotDisturb::forAnHour, afternoon), afternoon + 3600);
    EXPECT_EQ(doNotDisturbEnd(DoNotDisturb::untilTurnedOff, afternoon), doNotDisturbForever);
    // 2026-03-11 08:00 UTC, also when chosen just before midnight.
    EXPECT_EQ(doNotDisturbEnd(DoNotDisturb::untilTomorrow, afternoon), 1773216000);
    EXPECT_EQ(doNotDisturbEnd(DoNotDisturb::untilTomorrow, 1773187140), 1773216000);
}

TEST_F(InUtc, NotificationsAreHeldBackWhileOffOrSilenced) {
    struct Case {
        bool show;
        std::int64_t until;
        bool silenced;
        const char* notice;
    } cases[] = {
        {true, 0, false, ""},
        {true, afternoon - 1, false, ""},
        {true, afternoon, false, ""},
        {true, afternoon + 60, true, "Do not disturb until 14:31"},
        {true, doNotDisturbForever, true, "Do not disturb"},
        {false, 0, true, "Notifications are off"},
        {false, afternoon + 60, true, "Notifications are off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.show) + " " + std::to_string(c.until));
        EXPECT_EQ(notificationsSilenced(c.show, c.until, afternoon), c.silenced);
        EXPECT_EQ(silencedNotice(c.show, c.until, afternoon), c.notice);
    }
}

}  // namespace
}  // namespace zephra::app
