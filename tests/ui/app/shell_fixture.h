#pragma once
// The web shell page in a real window, over fake web views and a host that answers
// nothing.
#include <gtkmm/window.h>

#include "app/main/web_shell_page.h"
#include "app/main/zephra_clients_app.h"
#include "channel/messenger_link.h"
#include "tests/support/fake_web_view.h"
#include "tests/support/gtk_pump.h"
#include "tests/support/manual_scheduler.h"
#include "tests/support/temp_dir.h"

namespace zephra::testing {

struct ShellFixture {
    TempDir dir;
    std::string prefsPath = dir.file("zephra-ai/preferences.json");
    ManualScheduler scheduler;
    std::unique_ptr<app::ServerConfig> config;
    app::McpEntryActions mcpActions;
    app::RootNavigator navigator;
    channel::MessengerLink link{channel::glibMainLoopPost()};
    FakeWebViewFacility views;
    app::NativeWindowController windowController{link.appEnd()};
    Gtk::Window window;
    app::WebShellPage* page = nullptr;

    ShellFixture() {
        writeFile(prefsPath, R"({"zephra.server_base_url": "https://prod.test"})");
        config = app::loadServerConfigOrDefault(prefsPath);
        auto* root = Gtk::make_managed<app::ZephraClientsApp>(*config, mcpActions, navigator, scheduler, [this](app::ZephraClientsApp& r) {
            page = Gtk::make_managed<app::WebShellPage>(r.config(), r.theme(), r.mcpActions(),
                                                   app::PageServices{link.appEnd(), views, nullptr, scheduler, navigator, windowController});
            return page;
        });
        window.set_default_size(900, 600);
        window.set_child(*root);
        window.present();
        pumpUntil([&] { return window.get_mapped() && page && page->get_width() > 0; });
    }
    ~ShellFixture() { window.destroy(); }

    Gtk::Widget* focus() { return window.get_focus(); }
    Gtk::Widget* viewOf(std::size_t index) { return index < views.views.size() ? views.views[index]->widget : nullptr; }
    bool focusIn(Gtk::Widget* widget) { return widget && focus() && (focus() == widget || focus()->is_ancestor(*widget)); }
};

}  // namespace zephra::testing
