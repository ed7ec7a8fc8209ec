#pragma once
// The home screen until the web shell page exists: the web views of a tab model at the
// server's home URL, reloaded when the server base URL changes.
#include <gtkmm/box.h>

#include <memory>

#include "app/diagnostics/webview_diagnostics.h"
#include "app/settings/server_config.h"
#include "app/tabs/tabs_controller.h"
#include "app/tabs/webview_host.h"

namespace zephra::app {

class TemporaryHome : public Gtk::Box {
public:
    TemporaryHome(ServerConfig& config, plugins::web_view::WebViewFacility& webViews);
    ~TemporaryHome() override;

    TabsController& tabs() { return tabs_; }

private:
    ServerConfig& config_;
    TabsController tabs_;
    WebViewDiagnostics diagnostics_{"wv"};
    std::unique_ptr<WebViewHost> host_;
    Observable::ListenerId configListener_ = 0;
};

}  // namespace zephra::app
