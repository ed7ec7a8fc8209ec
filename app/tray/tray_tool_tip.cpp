#include "app/tray/tray_tool_tip.h"

#include <glib.h>

#include "app/notifications/do_not_disturb.h"
#include "app/tab_strip/capture_indicator.h"

namespace zephra::app {

TrayToolTip::TrayToolTip(UserPreferences& preferences, plugins::tray::TrayIcon& icon, Scheduler& scheduler)
    : preferences_(preferences), icon_(icon), silenceEnds_(scheduler) {
    update();
    listener_ = preferences_.addListener([this] { update(); });
}

TrayToolTip::~TrayToolTip() { preferences_.removeListener(listener_); }

void TrayToolTip::setCapture(const plugins::web_view::CaptureState& capture) {
    if (capture == capture_) return;
    capture_ = capture;
    update();
}

void TrayToolTip::update() {
    const std::int64_t now = g_get_real_time() / G_USEC_PER_SEC;
    const bool show = preferences_.flag(prefs::showNotifications);
    const auto until = preferences_.number(prefs::doNotDisturbUntil);
    // A device in use matters more than held-back notifications: it comes first.
    std::string text = captureDescription(capture_);
    const std::string notice = silencedNotice(show, until, now);
    if (!notice.empty()) text += (text.empty() ? "" : "\n") + notice;
    icon_.setToolTip(text);
    silenceEnds_.cancel();
    if (show && until > now) silenceEnds_.start(std::chrono::seconds(until - now + 1), [this] { update(); });
}

}  // namespace zephra::app
