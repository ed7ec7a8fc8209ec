/*
 * A styled empty widget whose click gesture calls the drag callback on each press, whatever the
 * button.
 */
#include "app/tab_strip/tab_strip_drag_region.h"

#include <gtkmm/gestureclick.h>

namespace zephra::app {

TabStripDragRegion::TabStripDragRegion(std::function<void()> onStartDrag, int width) {
    add_css_class("zephra-window-drag-region");
    set_size_request(width, -1);
    auto press = Gtk::GestureClick::create();
    // Button 0 makes the gesture respond to every mouse button, not only the primary one.
    press->set_button(0);
    press->signal_pressed().connect([onStartDrag = std::move(onStartDrag)](int, double, double) {
        if (onStartDrag) onStartDrag();
    });
    add_controller(press);
}

}  // namespace zephra::app
