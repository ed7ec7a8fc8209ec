#pragma once
// The window's own minimise, maximise/restore and close buttons, drawn by the application
// when the host has replaced the system caption with its custom frame.
#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <functional>

#include "app/support/observable_value.h"

namespace zephra::app {

class CaptionButton : public Gtk::Button {
public:
    // `isClose` gives the destructive hover look.
    CaptionButton(const char* label, const char* icon, std::function<void()> onTap, int iconSize, bool isClose);

    void setGlyph(const char* label, const char* icon, int iconSize);
};

class WindowControls : public Gtk::Box {
public:
    static constexpr int width = 140;

    // The middle button shows Maximize or Restore after `maximized`, which must outlive
    // the controls.
    WindowControls(std::function<void()> onMinimize, std::function<void()> onMaximizeRestore,
                   std::function<void()> onCloseWindow, ObservableValue<bool>& maximized);
    ~WindowControls() override;

private:
    void _showMaximized();

    ObservableValue<bool>& maximized_;
    Observable::ListenerId listener_ = 0;
    CaptionButton* middle_ = nullptr;
};

}  // namespace zephra::app
