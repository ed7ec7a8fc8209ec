#pragma once
// The application menu as a pop-up inside the page: from F10 and from a secondary click on
// the strip, where it was clicked.
#include <gtkmm/popovermenu.h>

#include <memory>
#include <optional>

#include "app/menus/app_menu.h"

namespace zephra::app {

class AppMenuPopup {
public:
    // Gives `page` the menu's actions; `strip` takes the secondary clicks.
    AppMenuPopup(Gtk::Widget& page, Gtk::Widget& strip, AppMenuActions actions);

    // Below the strip's left end unless `at` says where.
    void popup(std::optional<Gdk::Rectangle> at = std::nullopt);

private:
    std::unique_ptr<AppMenu> model_;
    Gtk::PopoverMenu* menu_ = nullptr;
};

}  // namespace zephra::app
