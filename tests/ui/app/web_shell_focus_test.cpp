// Where the keyboard goes in the window: to the page on screen, except while a dialog
// holds it.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include "app/main/web_shell_page.h"
#include "app/main/zephra_clients_app.h"
#include "app/settings/server_base_dialog.h"
#include "channel/messenger_link.h"
#include "tests/support/fake_web_view.h"
#include "tests/support/gtk_pump.h"
#include "tests/support/manual_scheduler.h"
#include "tests/support/temp_dir.h"
#include "tests/support/widget_lookup.h"

namespace zephra::app {
namespace {

using namespace zephra::testing;

struct ShellFixture {
    TempDir dir;
    std::string prefsPath = dir.file("zephra-ai/preferences.json");
    ManualScheduler scheduler;
    std::unique_ptr<ServerConfig> config;
    McpEntryActions mcpActions;
    RootNavigator navigator;
    channel::MessengerLink link{channel::glibMainLoopPost()};
    FakeWebViewFacility views;
    NativeWindowController windowController{link.appEnd()};
    Gtk::Window window;
    WebShellPage* page = nullptr;

    ShellFixture() {
        writeFile(prefsPath, R"({"zephra.server_base_url": "https://prod.test"})");
        config = loadServerConfigOrDefault(prefsPath);
        auto* root = Gtk::make_managed<ZephraClientsApp>(*config, mcpActions, navigator, scheduler, [this](ZephraClientsApp& r) {
            page = Gtk::make_managed<WebShellPage>(r.config(), r.theme(), r.mcpActions(),
                                                   PageServices{link.appEnd(), views, nullptr, scheduler, navigator, windowController});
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

TEST(WebShellFocus, KeysGoToThePageOnScreenAndBackAfterADialog) {
    ShellFixture f;
    ASSERT_EQ(f.views.views.size(), 1u);
    EXPECT_TRUE(pumpUntil([&] { return f.focus() && f.focus() == f.viewOf(0); })) << "the first page does not have the keys";

    f.page->tabs().addTab();
    EXPECT_TRUE(pumpUntil([&] { return f.views.views.size() == 2 && f.focus() && f.focus() == f.viewOf(1); }))
        << "the new tab's page does not have the keys";

    // A dialog keeps the keys while tabs change behind it; closing it gives them back.
    auto dialog = showServerBaseDialog(f.navigator, *f.config);
    pumpUntil([&] { return findByType<ServerBaseDialog>(f.window) != nullptr; });
    EXPECT_TRUE(f.navigator.modalOpen());
    auto* field = &findByType<ServerBaseDialog>(f.window)->field();
    ASSERT_TRUE(pumpUntil([&] { return f.focusIn(field); }));
    f.page->tabs().activate(f.page->tabs().tabs()[0]->id);
    pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(f.focusIn(field)) << "the dialog lost the keys";

    findButton(f.window, "Cancel")->activate();
    ASSERT_TRUE(pumpUntil([&] { return dialog.done(); }));
    EXPECT_FALSE(f.navigator.modalOpen());
    // The page that had the keys went to the background meanwhile: the one on screen gets them.
    EXPECT_TRUE(pumpUntil([&] { return f.focusIn(f.viewOf(0)); }));

    // Otherwise they go back to where they were.
    auto again = showServerBaseDialog(f.navigator, *f.config);
    ASSERT_TRUE(pumpUntil([&] { return f.focusIn(&findByType<ServerBaseDialog>(f.window)->field()); }));
    findButton(f.window, "Cancel")->activate();
    ASSERT_TRUE(pumpUntil([&] { return again.done(); }));
    EXPECT_TRUE(f.focusIn(f.viewOf(0)));
}

}  // namespace
}  // namespace zephra::app
