#pragma once
// The tray icon's tooltip says when notifications are held back (turned off, or "Do not
// disturb"), and clears itself when a timed silence ends.
#include "app/preferences/preference_schema.h"
#include "app/support/scheduler.h"
#include "plugins/tray/tray_icon.h"

namespace zephra::app {

class TrayToolTip {
public:
    TrayToolTip(UserPreferences& preferences, plugins::tray::TrayIcon& icon, Scheduler& scheduler);
    ~TrayToolTip();
    TrayToolTip(const TrayToolTip&) = delete;
    TrayToolTip& operator=(const TrayToolTip&) = delete;

private:
    void update();

    UserPreferences& preferences_;
    plugins::tray::TrayIcon& icon_;
    OneShotTimer silenceEnds_;
    Observable::ListenerId listener_ = 0;
};

}  // namespace zephra::app
