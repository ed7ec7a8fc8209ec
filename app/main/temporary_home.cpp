#include "app/main/temporary_home.h"

namespace zephra::app {

TemporaryHome::TemporaryHome(ServerConfig& config, plugins::web_view::WebViewFacility& webViews)
    : Gtk::Box(Gtk::Orientation::VERTICAL), config_(config), tabs_([&config] { return config.homeUrl(); }) {
    host_ = std::make_unique<WebViewHost>(tabs_, webViews, diagnostics_, WebViewHost::Hooks{});
    host_->set_hexpand(true);
    host_->set_vexpand(true);
    append(*host_);
    configListener_ = config_.addListener([this] { host_->reloadAllAtBase().detach(); });
}

TemporaryHome::~TemporaryHome() { config_.removeListener(configListener_); }

}  // namespace zephra::app
