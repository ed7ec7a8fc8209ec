#pragma once
// A Material Design icon by name, drawn with the Material Icons font: the font's
// ligatures turn the name into the glyph. Its colour comes from the stylesheet.
#include <gtkmm/label.h>

namespace zephra::app {

class MaterialIcon : public Gtk::Label {
public:
    MaterialIcon(const char* name, int pixelSize);
};

}  // namespace zephra::app
