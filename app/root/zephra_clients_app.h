#pragma once
// The application root: owns the theme, restyles the application whenever the theme
// changes, holds the root navigation context for dialogs, and shows the home screen.
#include <gtkmm/cssprovider.h>
#include <gtkmm/overlay.h>

#include <functional>

#include "app/page/mcp_entry_actions.h"
#include "app/dialogs/root_navigator.h"
#include "app/root/theme_animator.h"
#include "app/settings/server_config.h"
#include "app/theme/theme_controller.h"

namespace zephra::app {

class ZephraClientsApp : public Gtk::Overlay {
public:
    // Builds the home screen once the root exists; it may use the root's theme.
    using HomeBuilder = std::function<Gtk::Widget*(ZephraClientsApp& root)>;

    ZephraClientsApp(ServerConfig& config, McpEntryActions& mcpActions, RootNavigator& rootContextKey, Scheduler& scheduler,
                     HomeBuilder home, std::string featureStyleRules = {});
    ~ZephraClientsApp() override;

    ServerConfig& config() { return config_; }
    McpEntryActions& mcpActions() { return mcpActions_; }
    ThemeController& theme() { return _theme; }
    // The stylesheet on screen now (mid-animation included).
    const std::string& stylesheet() const { return animator_.stylesheet(); }
    const ApplicationTheme& themeInForce() const { return animator_.current(); }

    ApplicationTheme _themeData(Brightness brightness) const { return buildApplicationTheme(_theme, brightness); }

private:
    void _onThemeChanged();

    ServerConfig& config_;
    McpEntryActions& mcpActions_;
    RootNavigator& rootContextKey_;
    ThemeController _theme;
    Glib::RefPtr<Gdk::Display> display_;
    Glib::RefPtr<Gtk::CssProvider> provider_;
    ThemeAnimator animator_;
    Observable::ListenerId themeListener_ = 0;
};

}  // namespace zephra::app
