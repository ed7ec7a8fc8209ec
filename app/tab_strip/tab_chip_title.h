#pragma once
// A chip's title: one line, cut with an ellipsis when the chip is full.
#include <gtkmm/label.h>

namespace zephra::app {

class TabChipTitle : public Gtk::Label {
public:
    TabChipTitle();

protected:
    void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                       int& naturalBaseline) const override;
};

}  // namespace zephra::app
