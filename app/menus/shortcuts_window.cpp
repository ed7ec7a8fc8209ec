#include "app/menus/shortcuts_window.h"

#include <glibmm/markup.h>
#include <gtkmm/builder.h>
#include <gtkmm/shortcutswindow.h>

#include "app/menus/shortcut_list.h"

namespace zephra::app {

std::string shortcutsWindowUi() {
    std::string ui = R"(<interface><object class="GtkShortcutsWindow" id="shortcuts"><property name="modal">1</property>)"
                     R"(<child><object class="GtkShortcutsSection"><property name="section-name">main</property>)";
    std::string group;
    for (const auto& info : shortcutList()) {
        if (info.section != group) {
            if (!group.empty()) ui += "</object></child>";
            group = info.section;
            ui += R"(<child><object class="GtkShortcutsGroup"><property name="title">)" + Glib::Markup::escape_text(group) +
                  "</property>";
        }
        ui += R"(<child><object class="GtkShortcutsShortcut"><property name="title">)" +
              Glib::Markup::escape_text(info.title) + R"(</property><property name="accelerator">)" +
              Glib::Markup::escape_text(shortcutsWindowAccelerator(info)) + "</property></object></child>";
    }
    if (!group.empty()) ui += "</object></child>";
    ui += "</object></child></object></interface>";
    return ui;
}

void showShortcutsWindow(Gtk::Widget& near) {
    // One for the process, hidden between uses; GTK keeps its top-level windows alive.
    static Gtk::ShortcutsWindow* window = [] {
        auto builder = Gtk::Builder::create_from_string(shortcutsWindowUi());
        auto* created = builder->get_widget<Gtk::ShortcutsWindow>("shortcuts");
        if (created) created->set_hide_on_close(true);
        return created;
    }();
    if (!window) return;
    if (auto* parent = dynamic_cast<Gtk::Window*>(near.get_root())) window->set_transient_for(*parent);
    window->present();
}

}  // namespace zephra::app
