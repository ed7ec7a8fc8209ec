#pragma once
// What a screen reader reads of a widget: its name, and for tabs whether they are selected.
#include <gtk/gtk.h>
#include <gtkmm/widget.h>

#include <string>

namespace zephra::app {

void setAccessibleLabel(Gtk::Widget& widget, const std::string& label);
// A button's name is its tooltip.
void setTooltipAndLabel(Gtk::Widget& widget, const std::string& tooltip);
void setAccessibleSelected(Gtk::Widget& widget, bool selected);
// Before the widget is shown for the first time: the role is fixed from then on.
void setAccessibleRole(Gtk::Widget& widget, GtkAccessibleRole role);

}  // namespace zephra::app
