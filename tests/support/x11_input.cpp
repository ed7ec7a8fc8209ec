#include "tests/support/x11_input.h"

#include <X11/Xlib.h>
#include <gdk/x11/gdkx.h>
#include <gdkmm/surface.h>
#include <gtkmm/native.h>

#include "tests/support/xtest_input.h"

namespace zephra::testing {
namespace {

Display* display() {
    static Display* d = XOpenDisplay(nullptr);
    return d;
}

}  // namespace

ScreenPoint screenPointOf(Gtk::Widget& widget, double x, double y) {
    auto* native = widget.get_native();
    double nx = 0, ny = 0;
    widget.translate_coordinates(*dynamic_cast<Gtk::Widget*>(native), x, y, nx, ny);
    double sx = 0, sy = 0;
    native->get_surface_transform(sx, sy);
    auto surface = native->get_surface();
    Window xid = gdk_x11_surface_get_xid(surface->gobj());
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display(), xid, DefaultRootWindow(display()), static_cast<int>(nx + sx), static_cast<int>(ny + sy),
                          &rootX, &rootY, &child);
    return {rootX, rootY};
}

void clickAt(ScreenPoint point, unsigned button) { fakeClick(display(), point.x, point.y, button); }

void pressKey(unsigned long keysym) { fakeKeys(display(), {}, keysym); }

}  // namespace zephra::testing
