#pragma once
// Runs a callback once, right after the next frame of a widget's window has been drawn,
// without asking for that frame: it comes when something else changes on screen.
#include <gtkmm/widget.h>

#include <functional>

namespace zephra::app {

// A widget without a window yet waits until it is realized. The callback does not run
// when the window goes first.
void runAfterNextFrame(Gtk::Widget& widget, std::function<void()> callback);

}  // namespace zephra::app
