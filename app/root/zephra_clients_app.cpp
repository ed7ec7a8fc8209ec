/*
 * Root widget that owns a CssProvider on the default display and feeds it the animator's
 * stylesheets. Construction installs the provider, applies the current theme once, builds the home
 * screen and then mounts the navigator. Destruction undoes these steps in reverse order.
 */
#include "app/root/zephra_clients_app.h"

#include <gtkmm/stylecontext.h>

namespace zephra::app {

ZephraClientsApp::ZephraClientsApp(ServerConfig& config, McpEntryActions& mcpActions, RootNavigator& rootContextKey,
                                   Scheduler& scheduler, HomeBuilder home, std::string featureStyleRules)
    : config_(config),
      mcpActions_(mcpActions),
      rootContextKey_(rootContextKey),
      display_(Gdk::Display::get_default()),
      provider_(Gtk::CssProvider::create()),
      animator_(
          scheduler, [this](const std::string& css) { provider_->load_from_data(css); }, std::move(featureStyleRules)) {
    add_css_class("zephra-root");
    set_hexpand(true);
    set_vexpand(true);
    // On the display, so dialogs and pop-ups get the theme as well.
    Gtk::StyleContext::add_provider_for_display(display_, provider_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    themeListener_ = _theme.addListener([this] { _onThemeChanged(); });
    // Called once directly, so a theme is on screen before the home screen is built. As the
    // animator's first show, it renders without animating.
    _onThemeChanged();
    if (home) {
        if (auto* screen = home(*this)) set_child(*screen);
    }
    rootContextKey_.mount(*this);
}

ZephraClientsApp::~ZephraClientsApp() {
    rootContextKey_.unmount();
    _theme.removeListener(themeListener_);
    Gtk::StyleContext::remove_provider_for_display(display_, provider_);
}

void ZephraClientsApp::_onThemeChanged() {
    // Both themes are built; the one of the controller's mode is in force.
    const ApplicationTheme light = _themeData(Brightness::light);
    const ApplicationTheme dark = _themeData(Brightness::dark);
    // Any mode other than dark picks the light theme.
    animator_.show(_theme.mode() == ThemeMode::dark ? dark : light);
}

}  // namespace zephra::app
