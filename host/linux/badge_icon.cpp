#include "host/linux/badge_icon.h"

#include <cairomm/context.h>
#include <pangomm/init.h>
#include <pangomm/layout.h>
#include <pango/pangocairo.h>

namespace zephra::host {
namespace {

constexpr double discRed = 220 / 255.0, discGreen = 38 / 255.0, discBlue = 38 / 255.0;
constexpr int labelPixelSize = 11;
constexpr int cappedLabelPixelSize = 8;  // "99+" needs the smaller font to fit
constexpr const char* labelFontFamily = "Segoe UI, Cantarell, DejaVu Sans, Sans";

}  // namespace

Cairo::RefPtr<Cairo::ImageSurface> renderBadgeIcon(std::int64_t count) {
    if (count <= 0) return {};
    Pango::init();
    auto surface = Cairo::ImageSurface::create(Cairo::Surface::Format::ARGB32, badgeIconSize, badgeIconSize);
    auto cr = Cairo::Context::create(surface);

    constexpr double half = badgeIconSize / 2.0;
    cr->arc(half, half, half, 0, 2 * G_PI);
    cr->set_source_rgb(discRed, discGreen, discBlue);
    cr->fill();

    const std::string label = badgeLabel(count);
    auto layout = Pango::Layout::create(cr);
    Pango::FontDescription font(labelFontFamily);
    font.set_weight(Pango::Weight::BOLD);
    font.set_absolute_size((label.size() > 2 ? cappedLabelPixelSize : labelPixelSize) * PANGO_SCALE);
    layout->set_font_description(font);
    layout->set_text(label);
    int width = 0, height = 0;
    layout->get_pixel_size(width, height);
    cr->set_source_rgb(1, 1, 1);
    cr->move_to((badgeIconSize - width) / 2.0, (badgeIconSize - height) / 2.0);
    layout->show_in_cairo_context(cr);
    surface->flush();
    return surface;
}

}  // namespace zephra::host
