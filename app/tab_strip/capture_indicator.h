#pragma once
// In a tab's chip while its page captures the microphone, camera or screen: one icon per
// device, named for screen readers ("Using your microphone"). A click opens "Stop" and
// "Mute" (or "Unmute") for each.
#include <gtkmm/box.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>

#include <functional>
#include <string>

#include "plugins/web_view/site_permissions.h"

namespace zephra::app {

// "Using your microphone and camera"; empty when nothing is captured.
std::string captureDescription(const plugins::web_view::CaptureState& state);

class CaptureIndicator : public Gtk::MenuButton {
public:
    using Change = std::function<void(plugins::web_view::CaptureDevice, plugins::web_view::CaptureActivity)>;

    CaptureIndicator();
    // Hidden while nothing is captured.
    void show(const plugins::web_view::CaptureState& state);
    void setOnChange(Change change) { change_ = std::move(change); }
    const plugins::web_view::CaptureState& state() const { return state_; }
    // The menu's actions, as a click on them does (tests).
    void choose(plugins::web_view::CaptureDevice device, plugins::web_view::CaptureActivity activity);

private:
    void _rebuildMenu();

    Gtk::Box icons_, menu_;
    Gtk::Popover popover_;
    plugins::web_view::CaptureState state_;
    Change change_;
};

}  // namespace zephra::app
