/*
 * Builds the caption buttons for the custom frame: three CaptionButtons right-aligned in an inner
 * box inside a fixed-width group, each forwarding its click to a callback. The middle button's
 * glyph follows the maximised flag. The constructor sets it once, a listener resets it on every
 * change, and the destructor removes that listener, so the flag must outlive the group.
 */
#include "app/tab_strip/window_controls.h"

#include "app/widgets/accessible.h"
#include "app/widgets/material_icon.h"

namespace zephra::app {
namespace {

// Three buttons at 46 wide come to 138 of the group's 140. A height of 48 equals the tab strip's
// height.
constexpr int buttonWidth = 46;
constexpr int buttonHeight = 48;

struct Glyph {
    const char* label;
    const char* icon;
    int size;
};
constexpr Glyph minimizeGlyph{"Minimize", "remove", 16};
constexpr Glyph maximizeGlyph{"Maximize", "crop_square", 15};
constexpr Glyph restoreGlyph{"Restore", "filter_none", 13};
constexpr Glyph closeGlyph{"Close", "close", 16};

}  // namespace

CaptionButton::CaptionButton(const char* label, const char* icon, std::function<void()> onTap, int iconSize, bool isClose) {
    add_css_class("zephra-caption-button");
    if (isClose) add_css_class("zephra-caption-close");
    set_size_request(buttonWidth, buttonHeight);
    // A click leaves keyboard focus where it was instead of moving it to the caption button.
    set_focus_on_click(false);
    setGlyph(label, icon, iconSize);
    signal_clicked().connect([onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
}

void CaptionButton::setGlyph(const char* label, const char* icon, int iconSize) {
    // Each call replaces the child with a fresh managed icon, and the button releases the icon it
    // held before.
    set_child(*Gtk::make_managed<MaterialIcon>(icon, iconSize));
    setTooltipAndLabel(*this, label);
}

WindowControls::WindowControls(std::function<void()> onMinimize, std::function<void()> onMaximizeRestore,
                               std::function<void()> onCloseWindow, ObservableValue<bool>& maximized)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL), maximized_(maximized) {
    set_size_request(width, -1);
    // The buttons align right inside; the group itself takes no extra width.
    set_hexpand(false);
    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
    buttons->set_halign(Gtk::Align::END);
    buttons->set_hexpand(true);
    const auto button = [](const Glyph& glyph, std::function<void()> onTap, bool isClose) {
        return Gtk::make_managed<CaptionButton>(glyph.label, glyph.icon, std::move(onTap), glyph.size, isClose);
    };
    buttons->append(*button(minimizeGlyph, std::move(onMinimize), false));
    middle_ = button(maximizeGlyph, std::move(onMaximizeRestore), false);
    buttons->append(*middle_);
    buttons->append(*button(closeGlyph, std::move(onCloseWindow), true));
    append(*buttons);
    // The glyph is set before the listener is added, so the first look is right even if the flag
    // never changes.
    _showMaximized();
    listener_ = maximized_.addListener([this] { _showMaximized(); });
}

WindowControls::~WindowControls() { maximized_.removeListener(listener_); }

void WindowControls::_showMaximized() {
    const Glyph& glyph = maximized_.get() ? restoreGlyph : maximizeGlyph;
    middle_->setGlyph(glyph.label, glyph.icon, glyph.size);
}

}  // namespace zephra::app
