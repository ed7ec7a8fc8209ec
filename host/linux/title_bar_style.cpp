/*
 * One CSS provider is added to the window's display when the object is built. apply sets the
 * dark-variant preference and replaces the provider's CSS with the caption colours.
 * applySystemDarkMode only sets the preference.
 */
#include "host/linux/title_bar_style.h"

#include <gtkmm/settings.h>
#include <gtkmm/stylecontext.h>

#include <cstdio>

namespace zephra::host {
namespace {

// Formats as lowercase #rrggbb, e.g. red 255, green 128, blue 0 gives "#ff8000"; seven characters
// plus the terminator fill the buffer.
std::string hex(Rgb c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.red, c.green, c.blue);
    return buf;
}

void setPreferDark(Gtk::Window& window, bool dark) {
    // The setting is per display, so it affects every window there; a display without settings is
    // left alone.
    if (auto settings = Gtk::Settings::get_for_display(window.get_display())) {
        settings->property_gtk_application_prefer_dark_theme() = dark;
    }
}

}  // namespace

// Styles only windows carrying the zephra-host class and their title bar child.
std::string titleBarCss(const TitleBarTheme& theme) {
    return "window.zephra-host, window.zephra-host > .titlebar { background-color: " + hex(theme.caption) +
           "; color: " + hex(theme.captionText) + "; }";
}

TitleBarStyle::TitleBarStyle(Gtk::Window& window) : window_(window), provider_(Gtk::CssProvider::create()) {
    // Added at application priority so these colours override the theme's, for the whole display.
    Gtk::StyleContext::add_provider_for_display(window.get_display(), provider_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void TitleBarStyle::apply(const TitleBarTheme& theme) {
    setPreferDark(window_, theme.dark);
    // Loading replaces the provider's previous CSS, so repeated applies do not pile up rules.
    provider_->load_from_data(titleBarCss(theme));
}

void TitleBarStyle::applySystemDarkMode(bool dark) { setPreferDark(window_, dark); }

}  // namespace zephra::host
