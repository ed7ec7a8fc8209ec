#include "app/tab_strip/capture_indicator.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <vector>

#include "app/widgets/accessible.h"
#include "app/widgets/material_icon.h"

namespace zephra::app {
namespace {

using plugins::web_view::CaptureActivity;
using plugins::web_view::CaptureDevice;
using plugins::web_view::CaptureState;

constexpr int glyphSize = 15;
constexpr const char* stopLabel = "Stop";
constexpr const char* muteLabel = "Mute";
constexpr const char* unmuteLabel = "Unmute";

struct DeviceWords {
    CaptureDevice device;
    const char* name;   // in "Using your …"
    const char* title;  // as a menu heading
    const char* icon;
    const char* mutedIcon;
};

constexpr DeviceWords devices[] = {
    {CaptureDevice::microphone, "microphone", "Microphone", "mic", "mic_off"},
    {CaptureDevice::camera, "camera", "Camera", "videocam", "videocam_off"},
    {CaptureDevice::screen, "screen", "Screen", "screen_share", "stop_screen_share"},
};

CaptureActivity activityOf(const CaptureState& state, CaptureDevice device) {
    switch (device) {
        case CaptureDevice::microphone: return state.microphone;
        case CaptureDevice::camera: return state.camera;
        default: return state.screen;
    }
}

}  // namespace

std::string captureDescription(const CaptureState& state) {
    std::vector<std::string> used;
    bool allMuted = true;
    for (const auto& words : devices) {
        const CaptureActivity activity = activityOf(state, words.device);
        if (activity == CaptureActivity::none) continue;
        used.emplace_back(words.name);
        allMuted = allMuted && activity == CaptureActivity::muted;
    }
    if (used.empty()) return {};
    std::string text = allMuted ? "Your " : "Using your ";
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (i) text += i + 1 == used.size() ? " and " : ", ";
        text += used[i];
    }
    if (allMuted) text += used.size() == 1 ? " is muted" : " are muted";
    return text;
}

CaptureIndicator::CaptureIndicator() : icons_(Gtk::Orientation::HORIZONTAL, 2), menu_(Gtk::Orientation::VERTICAL, 4) {
    add_css_class("zephra-capture-indicator");
    set_has_frame(false);
    set_focus_on_click(false);
    set_valign(Gtk::Align::CENTER);
    set_child(icons_);
    popover_.set_child(menu_);
    set_popover(popover_);
    set_visible(false);
}

void CaptureIndicator::show(const CaptureState& state) {
    if (state == state_ && get_visible() == state.any()) return;
    state_ = state;
    while (Gtk::Widget* child = icons_.get_first_child()) icons_.remove(*child);
    for (const auto& words : devices) {
        const CaptureActivity activity = activityOf(state, words.device);
        if (activity == CaptureActivity::none) continue;
        icons_.append(*Gtk::make_managed<MaterialIcon>(activity == CaptureActivity::muted ? words.mutedIcon : words.icon, glyphSize));
    }
    const std::string description = captureDescription(state);
    setTooltipAndLabel(*this, description);
    set_visible(state.any());
    _rebuildMenu();
}

void CaptureIndicator::choose(CaptureDevice device, CaptureActivity activity) {
    popover_.popdown();
    if (change_) change_(device, activity);
}

void CaptureIndicator::_rebuildMenu() {
    while (Gtk::Widget* child = menu_.get_first_child()) menu_.remove(*child);
    for (const auto& words : devices) {
        const CaptureActivity activity = activityOf(state_, words.device);
        if (activity == CaptureActivity::none) continue;
        auto* heading = Gtk::make_managed<Gtk::Label>(words.title);
        heading->set_xalign(0);
        menu_.append(*heading);
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
        auto* stop = Gtk::make_managed<Gtk::Button>(stopLabel);
        const bool muted = activity == CaptureActivity::muted;
        auto* mute = Gtk::make_managed<Gtk::Button>(muted ? unmuteLabel : muteLabel);
        for (auto* button : {stop, mute}) button->add_css_class("zephra-text-button");
        setAccessibleLabel(*stop, std::string(stopLabel) + " " + words.name);
        setAccessibleLabel(*mute, std::string(muted ? unmuteLabel : muteLabel) + " " + words.name);
        const CaptureDevice device = words.device;
        stop->signal_clicked().connect([this, device] { choose(device, CaptureActivity::none); });
        mute->signal_clicked().connect([this, device, muted] {
            choose(device, muted ? CaptureActivity::active : CaptureActivity::muted);
        });
        row->append(*stop);
        row->append(*mute);
        menu_.append(*row);
    }
}

}  // namespace zephra::app
