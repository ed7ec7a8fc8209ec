#include "app/widgets/accessible.h"

#include <gtk/gtk.h>

namespace zephra::app {

void setAccessibleLabel(Gtk::Widget& widget, const std::string& label) {
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label.c_str(), -1);
}

void setTooltipAndLabel(Gtk::Widget& widget, const std::string& tooltip) {
    widget.set_tooltip_text(tooltip);
    setAccessibleLabel(widget, tooltip);
}

void setAccessibleRole(Gtk::Widget& widget, GtkAccessibleRole role) {
    g_object_set(widget.gobj(), "accessible-role", role, nullptr);
}

void setAccessibleSelected(Gtk::Widget& widget, bool selected) {
    gtk_accessible_update_state(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_STATE_SELECTED, selected ? TRUE : FALSE, -1);
}

}  // namespace zephra::app
