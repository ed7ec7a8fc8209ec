#include "app/notifications/do_not_disturb.h"

#include <glib.h>

namespace zephra::app {
namespace {

constexpr std::int64_t secondsInAnHour = 3600;
constexpr int morningHour = 8;

}  // namespace

std::int64_t doNotDisturbEnd(DoNotDisturb choice, std::int64_t now) {
    switch (choice) {
        case DoNotDisturb::off: return 0;
        case DoNotDisturb::forAnHour: return now + secondsInAnHour;
        case DoNotDisturb::untilTurnedOff: return doNotDisturbForever;
        case DoNotDisturb::untilTomorrow: break;
    }
    GDateTime* at = g_date_time_new_from_unix_local(now);
    GDateTime* tomorrow = g_date_time_add_days(at, 1);
    GDateTime* morning = g_date_time_new_local(g_date_time_get_year(tomorrow), g_date_time_get_month(tomorrow),
                                               g_date_time_get_day_of_month(tomorrow), morningHour, 0, 0);
    const std::int64_t end = g_date_time_to_unix(morning);
    g_date_time_unref(morning);
    g_date_time_unref(tomorrow);
    g_date_time_unref(at);
    return end;
}

bool notificationsSilenced(bool showNotifications, std::int64_t doNotDisturbUntil, std::int64_t now) {
    return !showNotifications || doNotDisturbUntil == doNotDisturbForever || doNotDisturbUntil > now;
}

std::string silencedNotice(bool showNotifications, std::int64_t doNotDisturbUntil, std::int64_t now) {
    if (!showNotifications) return "Notifications are off";
    if (doNotDisturbUntil == doNotDisturbForever) return "Do not disturb";
    if (doNotDisturbUntil <= now) return "";
    GDateTime* end = g_date_time_new_from_unix_local(doNotDisturbUntil);
    gchar* time = g_date_time_format(end, "%H:%M");
    std::string notice = std::string("Do not disturb until ") + time;
    g_free(time);
    g_date_time_unref(end);
    return notice;
}

}  // namespace zephra::app
