#pragma once
// A part of the strip that moves the window: a press of any button starts the move at
// once. The press is not claimed, so whatever else sees it still does.
#include <gtkmm/widget.h>

#include <functional>

namespace zephra::app {

class TabStripDragRegion : public Gtk::Widget {
public:
    // A width of -1 leaves the width to the layout.
    TabStripDragRegion(std::function<void()> onStartDrag, int width);
};

}  // namespace zephra::app
