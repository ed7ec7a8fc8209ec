#include "app/menus/app_menu_popup.h"

#include <gtkmm/gestureclick.h>

#include "app/tab_strip/tab_strip.h"

namespace zephra::app {

AppMenuPopup::AppMenuPopup(Gtk::Widget& page, Gtk::Widget& strip, AppMenuActions actions)
    : model_(std::make_unique<AppMenu>(std::move(actions))) {
    page.insert_action_group(AppMenu::actionPrefix, model_->widgetActions());

    menu_ = Gtk::make_managed<Gtk::PopoverMenu>(model_->popupModel());
    menu_->set_has_arrow(false);
    menu_->set_parent(page);

    auto secondary = Gtk::GestureClick::create();
    secondary->set_button(GDK_BUTTON_SECONDARY);
    secondary->signal_pressed().connect([this, &page, &strip](int, double x, double y) {
        double px = 0, py = 0;
        strip.translate_coordinates(page, x, y, px, py);
        popup(Gdk::Rectangle(static_cast<int>(px), static_cast<int>(py), 1, 1));
    });
    strip.add_controller(secondary);
}

void AppMenuPopup::popup(std::optional<Gdk::Rectangle> at) {
    menu_->set_pointing_to(at.value_or(Gdk::Rectangle(8, TabStrip::height, 1, 1)));
    menu_->popup();
}

}  // namespace zephra::app
