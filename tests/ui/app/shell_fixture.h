/*
 * One MessengerLink's app end feeds both the window controller and the page services, and the
 * factory lambda handed to root builds the WebShellPage and stores it in page. Members are built
 * in declaration order, so link, views and windowController exist before root receives the
 * factory. The constructor then waits until the page has a width.
 */
#pragma once
// The web shell page as the root's home in a real window, over fake web views and a host
// that answers nothing.
#include "app/page/web_shell_page.h"
#include "channel/messenger_link.h"
#include "tests/support/fake_web_view.h"
#include "tests/ui/app/root_fixture.h"

namespace zephra::testing {

struct ShellFixture {
    channel::MessengerLink link{channel::glibMainLoopPost()};
    FakeWebViewFacility views;
    app::NativeWindowController windowController{link.appEnd()};
    app::WebShellPage* page = nullptr;
    RootFixture root{"https://prod.test", [this](app::ZephraClientsApp& r) {
                         page = Gtk::make_managed<app::WebShellPage>(
                             r.config(), r.theme(), r.mcpActions(),
                             app::PageServices{link.appEnd(), views, nullptr, root.scheduler, root.navigator, windowController});
                         return page;
                     }};
    Gtk::Window& window = root.window;
    app::RootNavigator& navigator = root.navigator;
    app::ServerConfig& config() { return *root.config; }

    ShellFixture() { pumpUntil([&] { return page && page->get_width() > 0; }); }

    Gtk::Widget* focus() { return window.get_focus(); }
    // Returns null for an index past the views created so far, so callers can poll it safely.
    Gtk::Widget* viewOf(std::size_t index) { return index < views.views.size() ? views.views[index]->widget : nullptr; }
    // This is true when the focus is the widget itself or any widget inside it.
    bool focusIn(Gtk::Widget* widget) { return widget && focus() && (focus() == widget || focus()->is_ancestor(*widget)); }
};

}  // namespace zephra::testing
