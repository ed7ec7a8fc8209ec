#include "app/tab_strip/tab_chip_title.h"

namespace zephra::app {

TabChipTitle::TabChipTitle() {
    add_css_class("zephra-tab-chip-title");
    set_ellipsize(Pango::EllipsizeMode::END);
    set_single_line_mode(true);
    set_xalign(0);
}

void TabChipTitle::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                                 int& naturalBaseline) const {
    Gtk::Label::measure_vfunc(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
    // With letter spacing Pango measures a line a fraction of a pixel narrower than it
    // later finds it when deciding to ellipsize; one more pixel keeps fitting titles whole.
    if (orientation == Gtk::Orientation::HORIZONTAL) ++natural;
}

}  // namespace zephra::app
