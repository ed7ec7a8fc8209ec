/*
 * Sets up the application root inside a real 900×600 window on the test display, for UI tests. It
 * uses a preference file in a temporary directory that holds only the given base URL, and a manual
 * scheduler in place of real time. The constructor writes that file, opens the store, loads the
 * server config from it, creates the root and waits until the window is mapped and the root has a
 * width. The destructor destroys the window.
 */
#pragma once
// The application root in a real window on the test display, with its own preference
// file and a manual clock.
#include <gtkmm/window.h>

#include <optional>

#include "app/root/zephra_clients_app.h"
#include "plugins/preferences/preference_store.h"
#include "tests/support/gtk_pump.h"
#include "tests/support/manual_scheduler.h"
#include "tests/support/temp_dir.h"

namespace zephra::testing {

struct RootFixture {
    TempDir dir;
    std::string prefsPath = dir.file("zephra-ai/preferences.json");
    ManualScheduler scheduler;
    std::optional<plugins::PreferenceStore> prefs;
    std::unique_ptr<app::ServerConfig> config;
    app::McpEntryActions mcpActions;
    app::RootNavigator navigator;
    Gtk::Window window;
    app::ZephraClientsApp* root = nullptr;

    explicit RootFixture(const std::string& storedBaseUrl = "https://prod.test",
                         app::ZephraClientsApp::HomeBuilder home = nullptr) {
        writeFile(prefsPath, R"({"zephra.server_base_url": ")" + storedBaseUrl + R"("})");
        prefs.emplace(plugins::PreferenceStore::openOrEmpty(prefsPath));
        config = app::loadServerConfigOrDefault(&*prefs);
        root = Gtk::make_managed<app::ZephraClientsApp>(*config, mcpActions, navigator, scheduler, std::move(home));
        window.set_default_size(900, 600);
        window.set_child(*root);
        window.present();
        // Waits until the root has a width, so tests begin after its first layout.
        pumpUntil([this] { return window.get_mapped() && root->get_width() > 0; });
    }
    ~RootFixture() { window.destroy(); }
};

}  // namespace zephra::testing
