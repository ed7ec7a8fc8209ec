#include "app/dialogs/page_scrim.h"

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>

namespace zephra::app {

PageScrim::PageScrim(Gtk::Overlay& area, Gtk::Widget& card, std::function<void()> dismiss)
    : Gtk::Box(Gtk::Orientation::VERTICAL) {
    add_css_class("zephra-scrim");
    set_hexpand(true);
    set_vexpand(true);
    card.set_halign(Gtk::Align::CENTER);
    card.set_valign(Gtk::Align::CENTER);
    card.set_vexpand(true);
    append(card);
    auto keys = Gtk::EventControllerKey::create();
    keys->signal_key_pressed().connect(
        [dismiss](guint key, guint, Gdk::ModifierType) {
            if (key != GDK_KEY_Escape) return false;
            dismiss();
            return true;
        },
        false);
    add_controller(keys);
    auto click = Gtk::GestureClick::create();
    click->signal_released().connect([this, &card, dismiss](int, double x, double y) {
        double cx = 0, cy = 0;
        if (!translate_coordinates(card, x, y, cx, cy) || !card.contains(cx, cy)) dismiss();
    });
    add_controller(click);
    area.add_overlay(*this);
}

PageScrim::~PageScrim() {
    if (onGone) onGone();
}

void PageScrim::close() {
    if (closed_) return;
    closed_ = true;
    onGone = nullptr;
    // Through the parent it has now: the tab's page area may already be gone.
    GtkWidget* parent = gtk_widget_get_parent(GTK_WIDGET(gobj()));
    if (parent && GTK_IS_OVERLAY(parent)) gtk_overlay_remove_overlay(GTK_OVERLAY(parent), GTK_WIDGET(gobj()));
}

}  // namespace zephra::app
