#include "app/app_start.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <memory>

#include "app/page/mcp_entry_actions.h"
#include "app/page_tools/page_tools_style.h"
#include "app/preferences/preference_effects.h"
#include "app/preferences/preference_schema.h"
#include "app/preferences/preferences_style.h"
#include "app/dialogs/root_navigator.h"
#include "app/root/startup_actions.h"
#include "app/page/web_shell_page.h"
#include "app/root/zephra_clients_app.h"
#include "app/mcp/mcp_pill.h"
#include "app/settings/server_config.h"
#include "app/support/debug_log.h"
#include "app/support/failure_report.h"
#include "app/support/scheduler.h"
#include "app/support/task.h"
#include "app/tab_strip/tab_strip_style.h"
#include "app/tray/system_theme_channel.h"
#include "app/tray/tray_bootstrap.h"
#include "app/tray/tray_service.h"
#include "app/tray/tray_tool_tip.h"
#include "app/window/native_window_controller.h"
#include "channel/engine_context.h"
#include "plugins/deep_links/deep_link_receiver.h"
#include "plugins/platform_facilities.h"
#include "plugins/tray/tray_icon.h"
#include "plugins/updater/update_engine.h"
#include "plugins/url_launcher/url_launcher.h"
#include "plugins/web_view/web_view.h"

namespace zephra::app {
namespace {

// What start-up creates lives until the process ends: widgets the host's window finalises
// late may still reach it.
struct Runtime {
    channel::BinaryMessenger* messenger = nullptr;
    plugins::PlatformFacilities facilities;
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<ServerConfig> config;
    RootNavigator rootContextKey;
    McpEntryActions mcpActions;
    std::unique_ptr<NativeWindowController> window;
    std::unique_ptr<UserPreferences> preferences;
    std::unique_ptr<PreferenceEffects> preferenceEffects;
    std::unique_ptr<TrayService> tray;
    std::unique_ptr<SystemThemeChannel> systemTheme;
    std::unique_ptr<TrayBootstrap> trayBootstrap;
    std::unique_ptr<TrayToolTip> trayToolTip;
    GtkWidget* viewContainer = nullptr;
    std::function<void(bool built)> rootReady;
    ZephraClientsApp* root = nullptr;
    bool stopped = false;
};

Runtime* runtime = nullptr;

Gtk::Widget* buildHome(ZephraClientsApp& root) {
    if (!runtime->facilities.webViews) {
        // A host without web views can show nothing of the service.
        auto* placeholder = Gtk::make_managed<Gtk::Label>("Zephra AI needs a web view to show its pages.");
        placeholder->set_hexpand(true);
        placeholder->set_vexpand(true);
        return placeholder;
    }
    return Gtk::make_managed<WebShellPage>(root.config(), root.theme(), root.mcpActions(),
                                           PageServices{*runtime->messenger, *runtime->facilities.webViews, runtime->facilities.urlLauncher,
                                                        *runtime->scheduler, runtime->rootContextKey, *runtime->window,
                                                        runtime->facilities.deepLinks, runtime->facilities.updater,
                                                        runtime->facilities.notifications, runtime->preferences.get(),
                                                        [] { return runtime->facilities.tray && runtime->facilities.tray->registered(); },
                                                        [](const plugins::web_view::CaptureState& capture) {
                                                            if (runtime->trayToolTip) runtime->trayToolTip->setCapture(capture);
                                                        }});
}

// The root goes up once the tray is set up: start-up waits for it.
Task<void> buildRootAfterTray() {
    co_await runtime->trayBootstrap->initialize();
    if (runtime->stopped) co_return;
    bool built = false;
    try {
        auto* root = Gtk::make_managed<ZephraClientsApp>(*runtime->config, runtime->mcpActions, runtime->rootContextKey,
                                                         *runtime->scheduler, buildHome,
                                                         std::string(tabStripStyleRules()) + mcpPillStyleRules() + pageToolsStyleRules() +
                                                             preferencesStyleRules());
        Glib::wrap(GTK_BOX(runtime->viewContainer))->append(*root);
        runtime->root = root;
        built = true;
    } catch (...) {
        debugLog("[app] building the root failed: " + failureReport(std::current_exception()));
    }
    if (runtime->rootReady) runtime->rootReady(built);
}

}  // namespace

bool startApplication(const EngineContext* context) {
    if (!context || !context->viewContainer || !context->messenger || !context->facilities) return false;
    runtime = new Runtime;
    runtime->messenger = context->messenger;
    runtime->facilities = *context->facilities;
    runtime->scheduler = makeGlibScheduler();

    runtime->config = loadServerConfigOrDefault(runtime->facilities.preferences);
    runtime->window = std::make_unique<NativeWindowController>(*context->messenger);
    runtime->preferences = std::make_unique<UserPreferences>(runtime->config->preferences());
    runtime->preferenceEffects = std::make_unique<PreferenceEffects>(
        *runtime->preferences, *runtime->window, runtime->facilities.webViews ? runtime->facilities.webViews->engineSettings() : nullptr);
    runtime->tray = std::make_unique<TrayService>(
        *runtime->window, [] { return runSettingsAction(*runtime->window, runtime->rootContextKey, *runtime->config); },
        [] { return runMcpAction(*runtime->window, runtime->mcpActions); });
    runtime->systemTheme = std::make_unique<SystemThemeChannel>(*context->messenger);
    runtime->systemTheme->listen();
    runtime->trayBootstrap = std::make_unique<TrayBootstrap>(
        *runtime->tray, *runtime->systemTheme, runtime->facilities.tray);
    if (runtime->facilities.tray) {
        runtime->trayToolTip = std::make_unique<TrayToolTip>(*runtime->preferences, *runtime->facilities.tray, *runtime->scheduler);
    }
    runtime->viewContainer = context->viewContainer;
    runtime->rootReady = context->rootReady;
    buildRootAfterTray().detach();
    return true;
}

void stopApplication() {
    if (!runtime || std::exchange(runtime->stopped, true)) return;
    // The page and its views go before the messenger and the facilities do, unless GTK
    // still holds the root (a pointer over it, say); then it goes with the window, and
    // what it reaches stays: the runtime is never freed.
    if (runtime->root) {
        if (auto* box = dynamic_cast<Gtk::Box*>(runtime->root->get_parent())) box->remove(*runtime->root);
        runtime->root = nullptr;
    }
    runtime->rootReady = nullptr;
}

}  // namespace zephra::app
