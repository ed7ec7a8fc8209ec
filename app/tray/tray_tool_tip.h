#pragma once
// The tray icon's tooltip says while a tab captures the microphone, camera or screen, and
// when notifications are held back (turned off, or "Do not disturb"); it clears itself when
// the capture stops or a timed silence ends.
#include "app/preferences/preference_schema.h"
#include "app/support/scheduler.h"
#include "plugins/tray/tray_icon.h"
#include "plugins/web_view/site_permissions.h"

namespace zephra::app {

class TrayToolTip {
public:
    TrayToolTip(UserPreferences& preferences, plugins::tray::TrayIcon& icon, Scheduler& scheduler);
    ~TrayToolTip();
    TrayToolTip(const TrayToolTip&) = delete;
    TrayToolTip& operator=(const TrayToolTip&) = delete;

    // What the tabs capture together now.
    void setCapture(const plugins::web_view::CaptureState& capture);

private:
    void update();

    UserPreferences& preferences_;
    plugins::tray::TrayIcon& icon_;
    OneShotTimer silenceEnds_;
    plugins::web_view::CaptureState capture_;
    Observable::ListenerId listener_ = 0;
};

}  // namespace zephra::app
