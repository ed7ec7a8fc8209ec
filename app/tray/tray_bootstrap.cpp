#include "app/tray/tray_bootstrap.h"

#include <optional>
#include <stdexcept>

#include "app/support/debug_log.h"
#include "app/support/failure_report.h"

namespace zephra::app {

namespace {

constexpr const char* lightIconAsset = "assets/tray_icon_light.ico";
constexpr const char* darkIconAsset = "assets/tray_icon_dark.ico";

class TrayFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void throwIfFailed(const std::optional<std::string>& error) {
    if (error) throw TrayFailure(*error);
}

using MenuAnswer = std::pair<std::vector<std::int32_t>, std::optional<std::string>>;

}  // namespace

TrayBootstrap::TrayBootstrap(TrayService& service, SystemThemeChannel& taskbarTheme, plugins::tray::TrayIcon* icon)
    : service_(service), taskbarTheme_(taskbarTheme), icon_(icon) {}

Task<void> TrayBootstrap::initialize() {
    try {
        if (!icon_) throw TrayFailure("this desktop offers no tray icon facility");
        icon_->setListener([this](const plugins::tray::TrayEvent& event) { _onTrayEvent(event); });

        const bool light = co_await taskbarTheme_.isLight();
        co_await _setIcon(light);
        taskbarTheme_.onChanged = [this](bool nowLight) { _reswapIcon(nowLight).detach(); };

        std::vector<plugins::tray::MenuItem> items;
        for (auto& entry : service_.menuFor()) items.push_back({entry.key, entry.label, true});
        auto [ids, error] = co_await Callback<MenuAnswer>([this, &items](std::function<void(MenuAnswer)> done) {
            icon_->setContextMenu(items, [done](std::vector<std::int32_t> ids, std::optional<std::string> error) {
                done({std::move(ids), std::move(error)});
            });
        });
        throwIfFailed(error);
        if (ids.size() != items.size()) throw TrayFailure("the tray gave " + std::to_string(ids.size()) + " ids for " + std::to_string(items.size()) + " menu items");
        installedMenu_.clear();
        for (std::size_t i = 0; i < ids.size(); ++i) installedMenu_.emplace_back(ids[i], items[i].key);
    } catch (...) {
        debugLog("[tray] initialize failed: " + failureReport(std::current_exception()));
    }
}

Task<void> TrayBootstrap::_setIcon(bool light) {
    auto error = co_await Callback<std::optional<std::string>>([this, light](std::function<void(std::optional<std::string>)> done) {
        icon_->setIcon(light ? lightIconAsset : darkIconAsset, std::move(done));
    });
    throwIfFailed(error);
}

Task<void> TrayBootstrap::_reswapIcon(bool light) {
    try {
        co_await _setIcon(light);
    } catch (...) {
        debugLog("[tray] theme re-swap failed: " + failureReport(std::current_exception()));
    }
}

void TrayBootstrap::_onTrayEvent(const plugins::tray::TrayEvent& event) {
    using Kind = plugins::tray::TrayEvent::Kind;
    switch (event.kind) {
        case Kind::leftButtonDown:
            service_.window().show().detach();
            return;
        case Kind::rightButtonDown:
            icon_->popUpContextMenu([](std::optional<std::string>) {});
            return;
        case Kind::menuItemChosen:
            for (const auto& [id, key] : installedMenu_) {
                if (id == event.menuItemId) return service_.onMenuItemSelected(key).detach();
            }
            return;
    }
}

}  // namespace zephra::app
