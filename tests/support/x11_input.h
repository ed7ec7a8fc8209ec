#pragma once
// Real pointer and key events on the test display (XTest), aimed at GTK widgets.
#include <gtkmm/widget.h>

namespace zephra::testing {

struct ScreenPoint {
    int x = 0, y = 0;
};

// Where a point of a widget (widget coordinates) is on the X screen; the widget must be
// in a realized X11 toplevel.
ScreenPoint screenPointOf(Gtk::Widget& widget, double x, double y);

void clickAt(ScreenPoint point, unsigned button = 1);
void pressKey(unsigned long keysym);

}  // namespace zephra::testing
