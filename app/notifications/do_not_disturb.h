#pragma once
// When desktop notifications are held back: the user turned them off, or chose "Do not
// disturb" for a while. The unread badge is not a notification and always goes on.
#include <cstdint>
#include <string>

namespace zephra::app {

enum class DoNotDisturb { off, forAnHour, untilTomorrow, untilTurnedOff };

// The stored end of do-not-disturb: Unix seconds, 0 for off, -1 until turned off.
inline constexpr std::int64_t doNotDisturbForever = -1;

// The end for a choice made at `now` (Unix seconds); "until tomorrow" ends at 8:00 of the
// next day in the local time zone.
std::int64_t doNotDisturbEnd(DoNotDisturb choice, std::int64_t now);

bool notificationsSilenced(bool showNotifications, std::int64_t doNotDisturbUntil, std::int64_t now);

// What the tray icon's tooltip says while they are held back, "" while they are not.
std::string silencedNotice(bool showNotifications, std::int64_t doNotDisturbUntil, std::int64_t now);

}  // namespace zephra::app
