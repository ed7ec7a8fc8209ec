#pragma once
// Icon images in the form tray hosts read: ARGB32 in network byte order (A, R, G, B bytes
// per pixel, alpha not premultiplied), as the a(iiay) of IconPixmap and OverlayIconPixmap.
#include <glib.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "plugins/tray/tray_icon.h"

namespace zephra::plugins::tray {

struct Pixmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> argb;  // width * height * 4 bytes
};

// From straight-alpha RGB(A) rows as image decoders give them (3 or 4 channels).
Pixmap pixmapFromRgba(const std::uint8_t* pixels, int width, int height, int rowstride, int channels);
// From cairo's premultiplied words; nothing when the size does not match the pixels.
std::optional<Pixmap> pixmapFromPremultiplied(const ArgbImage& image);
// a(iiay), floating.
GVariant* pixmapsVariant(const std::vector<Pixmap>& pixmaps);

}  // namespace zephra::plugins::tray
