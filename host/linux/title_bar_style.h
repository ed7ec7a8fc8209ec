#pragma once
// Title bar colours on the window frame: the dark-variant preference plus a CSS provider
// for the caption colour and caption text colour.
#include <gtkmm/cssprovider.h>
#include <gtkmm/window.h>

#include <string>

#include "host/core/title_bar_theme.h"

namespace zephra::host {

std::string titleBarCss(const TitleBarTheme& theme);

class TitleBarStyle {
public:
    explicit TitleBarStyle(Gtk::Window& window);
    // The page theme: dark flag and both caption colours.
    void apply(const TitleBarTheme& theme);
    // The desktop's preference: only the dark flag, caption colours stay.
    void applySystemDarkMode(bool dark);

private:
    Gtk::Window& window_;
    Glib::RefPtr<Gtk::CssProvider> provider_;
};

}  // namespace zephra::host
