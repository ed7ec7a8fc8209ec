#pragma once
// A tab strip in a real window on the test display, styled with the application theme,
// with a manual clock and counters for the page's actions.
#include <gtkmm/box.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/stylecontext.h>
#include <gtkmm/window.h>

#include "app/tab_strip/tab_strip.h"
#include "app/tab_strip/tab_strip_style.h"
#include "app/theme/application_theme.h"
#include "app/theme/theme_stylesheet.h"
#include "tests/support/gtk_pump.h"
#include "tests/support/manual_scheduler.h"
#include "tests/support/widget_lookup.h"
#include "tests/support/x11_input.h"
#include "tests/ui/app/tab_strip_pointer.h"

namespace zephra::testing {

inline constexpr const char* homeUrl = "https://h.test/specs";

struct TabStripFixture {
    ManualScheduler scheduler;
    app::TabsController tabs{[] { return std::string(homeUrl); }};
    app::ObservableValue<bool> maximized{false};
    int backs = 0, drags = 0, minimizes = 0, maximizeRestores = 0, closes = 0;
    Glib::RefPtr<Gtk::CssProvider> css = Gtk::CssProvider::create();
    Gtk::Window window;
    // Stands in for the application root, the overlay layer the callouts are shown in.
    Gtk::Overlay root;
    Gtk::Box page{Gtk::Orientation::VERTICAL};
    // Managed, as the page's pill is: it must survive moving between the bars.
    Gtk::Label* pill = Gtk::make_managed<Gtk::Label>("MCP");
    std::unique_ptr<app::TabStrip> strip;

    explicit TabStripFixture(app::ThemeMode mode = app::ThemeMode::light, int width = 900) {
        app::ThemeController theme;
        theme.apply(std::nullopt, mode);
        const auto applied = app::buildApplicationTheme(theme, app::brightnessOf(mode));
        css->load_from_data(app::themeStylesheet(applied) + app::tabStripStyleRules());
        Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);

        strip = std::make_unique<app::TabStrip>(app::TabStripInputs{
            .controller = tabs,
            .trailing = pill,
            .onBack = [this] { ++backs; },
            .onStartDrag = [this] { ++drags; },
            .onMinimize = [this] { ++minimizes; },
            .onMaximizeRestore = [this] { ++maximizeRestores; },
            .onCloseWindow = [this] { ++closes; },
            .maximized = maximized,
            .showWindowControls = false,
            .scheduler = scheduler,
        });
        page.add_css_class("zephra-root");
        page.append(*strip);
        auto* below = Gtk::make_managed<Gtk::Label>("web view");
        below->set_vexpand(true);
        page.append(*below);
        window.set_default_size(width, 400);
        root.set_child(page);
        window.set_child(root);
        window.present();
        pumpUntil([this] { return window.get_mapped() && strip->get_width() > 0; });
        settle();
    }
    ~TabStripFixture() {
        window.unset_child();
        root.unset_child();
        page.remove(*strip);
        strip.reset();
        window.destroy();
        Gtk::StyleContext::remove_provider_for_display(Gdk::Display::get_default(), css);
    }

    // Lets pending input, layout and drawing run.
    static void settle() { pumpUntil([] { return false; }, std::chrono::milliseconds(60)); }

    app::TabChip& chip(const std::string& id) { return *strip->chipFor(id); }
    Gtk::Widget* byTooltip(const std::string& text) {
        return findWidget(*strip, [&](Gtk::Widget& w) { return w.get_mapped() && w.get_tooltip_text().raw() == text; });
    }
    ScreenPoint centerOf(Gtk::Widget& w) { return screenPointOf(w, w.get_width() / 2.0, w.get_height() / 2.0); }
    void click(Gtk::Widget& w) {
        clickAt(centerOf(w));
        settle();
    }
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& t : tabs.tabs()) out.push_back(t->id);
        return out;
    }
    std::string activeId() const { return tabs.activeTab()->id; }
};

}  // namespace zephra::testing
