// The application library's entry point, called by the host with the engine context.
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/shortcutcontroller.h>

#include <memory>

#include "app/main/mcp_entry_actions.h"
#include "app/main/root_navigator.h"
#include "app/main/temporary_home.h"
#include "app/main/zephra_clients_app.h"
#include "app/settings/server_base_dialog.h"
#include "app/settings/server_config.h"
#include "app/support/scheduler.h"
#include "app/tray/native_window_controller.h"
#include "channel/engine_context.h"
#include "plugins/preferences/preference_store.h"
#include "plugins/web_view/web_view.h"

namespace zephra::app {
namespace {

// What start-up creates lives until the process ends.
struct Runtime {
    channel::BinaryMessenger* messenger = nullptr;
    plugins::web_view::WebViewFacility* webViews = nullptr;
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<ServerConfig> config;
    RootNavigator rootContextKey;
    McpEntryActions mcpActions;
    std::unique_ptr<NativeWindowController> window;
    ZephraClientsApp* root = nullptr;
};

Runtime* runtime = nullptr;

template <typename T>
T* facility(const EngineContext& context, const char* name) {
    for (const auto& f : context.facilities) {
        if (f.name == name) return static_cast<T*>(f.instance);
    }
    return nullptr;
}

Gtk::Widget* buildHome(ZephraClientsApp& root) {
    if (runtime->webViews) return Gtk::make_managed<TemporaryHome>(root.config(), *runtime->webViews);
    auto* placeholder = Gtk::make_managed<Gtk::Label>("Zephra AI");
    placeholder->set_hexpand(true);
    placeholder->set_vexpand(true);
    return placeholder;
}

void addServerDialogShortcut(Gtk::Widget& root) {
    auto shortcuts = Gtk::ShortcutController::create();
    shortcuts->set_scope(Gtk::ShortcutScope::GLOBAL);
    shortcuts->add_shortcut(Gtk::Shortcut::create(
        Gtk::ShortcutTrigger::parse_string("<Control>comma"), Gtk::CallbackAction::create([](Gtk::Widget&, const Glib::VariantBase&) {
            showServerBaseDialog(runtime->rootContextKey, *runtime->config).detach();
            return true;
        })));
    root.add_controller(shortcuts);
}

}  // namespace
}  // namespace zephra::app

extern "C" __attribute__((visibility("default"))) int zephra_app_main(const zephra::EngineContext* context) {
    using namespace zephra::app;
    if (!context || !context->viewContainer || !context->messenger) return 1;
    runtime = new Runtime;
    runtime->messenger = context->messenger;
    runtime->webViews = facility<zephra::plugins::web_view::WebViewFacility>(*context, zephra::plugins::web_view::facilityName);
    runtime->scheduler = makeGlibScheduler();

    runtime->config = loadServerConfigOrDefault(zephra::plugins::PreferenceStore::defaultPath());
    runtime->window = std::make_unique<NativeWindowController>(*context->messenger);
    // The tray and the system theme channel take their place here.

    auto* root = Gtk::make_managed<ZephraClientsApp>(*runtime->config, runtime->mcpActions, runtime->rootContextKey,
                                                     *runtime->scheduler, buildHome);
    addServerDialogShortcut(*root);
    Glib::wrap(GTK_BOX(context->viewContainer))->append(*root);
    runtime->root = root;
    return 0;
}

extern "C" __attribute__((visibility("default"))) void zephra_app_shutdown() {
    using namespace zephra::app;
    if (!runtime) return;
    // Widgets go with the host's container; the rest before the messenger does.
    if (runtime->root) {
        if (auto* parent = runtime->root->get_parent()) if (auto* box = dynamic_cast<Gtk::Box*>(parent)) box->remove(*runtime->root);
    }
    delete std::exchange(runtime, nullptr);
}
