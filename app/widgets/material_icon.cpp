/*
 * Builds a label whose text is the icon name and whose Pango attributes set the icon font, an
 * absolute pixel size, normal weight and zero letter spacing; the label is centred and styled
 * through a CSS class.
 */
#include "app/widgets/material_icon.h"

#include <pangomm/attrlist.h>

namespace zephra::app {

namespace {
// Debian package fonts-material-design-icons-iconfont.
constexpr const char* iconFontFamily = "Material Icons";
}  // namespace

MaterialIcon::MaterialIcon(const char* name, int pixelSize) : Gtk::Label(name) {
    Pango::AttrList attributes;
    auto family = Pango::Attribute::create_attr_family(iconFontFamily);
    // Pango sizes are in 1/PANGO_SCALE units, so a pixelSize of 24 gives 24 × 1024 = 24576, read
    // as device pixels rather than points.
    auto size = Pango::Attribute::create_attr_size_absolute(pixelSize * PANGO_SCALE);
    // Icon glyphs take the text's weight and spacing otherwise.
    auto weight = Pango::Attribute::create_attr_weight(Pango::Weight::NORMAL);
    auto spacing = Pango::Attribute::create_attr_letter_spacing(0);
    attributes.insert(family);
    attributes.insert(size);
    attributes.insert(weight);
    attributes.insert(spacing);
    set_attributes(attributes);
    add_css_class("zephra-icon");
    // Clicks and hovers go to whatever holds the icon, not to the icon itself.
    set_can_target(false);
    set_halign(Gtk::Align::CENTER);
    set_valign(Gtk::Align::CENTER);
}

}  // namespace zephra::app
