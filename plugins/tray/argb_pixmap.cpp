/*
 * Converts icon images into the ARGB byte layout tray hosts read and packs them into one D-Bus
 * a(iiay) value. pixmapFromRgba reorders straight-alpha decoder rows, pixmapFromPremultiplied
 * undoes cairo's premultiplication pixel by pixel, and pixmapsVariant wraps any number of the
 * results into one floating array.
 */
#include "plugins/tray/argb_pixmap.h"

#include <algorithm>

namespace zephra::plugins::tray {
namespace {

// Rounds to nearest: channel 100 at alpha 128 gives (25500 + 64) / 128 = 199. The min caps a
// channel larger than its alpha at 255. Callers pass a nonzero alpha only.
std::uint8_t unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

}  // namespace

// Steps by rowstride, so padding at row ends is skipped. Bytes are read as R, G, B (, A) and
// written as A, R, G, B, and three-channel input gets an opaque alpha of 255.
Pixmap pixmapFromRgba(const std::uint8_t* pixels, int width, int height, int rowstride, int channels) {
    Pixmap pixmap{width, height, {}};
    pixmap.argb.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* p = pixels + static_cast<std::size_t>(y) * rowstride;
        for (int x = 0; x < width; ++x, p += channels) {
            pixmap.argb.push_back(channels == 4 ? p[3] : 255);
            pixmap.argb.insert(pixmap.argb.end(), {p[0], p[1], p[2]});
        }
    }
    return pixmap;
}

std::optional<Pixmap> pixmapFromPremultiplied(const ArgbImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.premultipliedPixels.size() != static_cast<std::size_t>(image.width) * image.height)
        return std::nullopt;
    Pixmap pixmap{image.width, image.height, {}};
    pixmap.argb.reserve(image.premultipliedPixels.size() * 4);
    for (std::uint32_t word : image.premultipliedPixels) {
        const std::uint32_t a = word >> 24;
        // A fully transparent pixel has no color to recover and would divide by zero, so it
        // becomes four zero bytes.
        if (a == 0) {
            pixmap.argb.insert(pixmap.argb.end(), {0, 0, 0, 0});
            continue;
        }
        pixmap.argb.insert(pixmap.argb.end(), {static_cast<std::uint8_t>(a), unpremultiply((word >> 16) & 0xff, a),
                                               unpremultiply((word >> 8) & 0xff, a), unpremultiply(word & 0xff, a)});
    }
    return pixmap;
}

GVariant* pixmapsVariant(const std::vector<Pixmap>& pixmaps) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
    for (const Pixmap& pixmap : pixmaps) {
        // The pixel bytes are copied into the variant, so the pixmaps need not outlive the result.
        g_variant_builder_add(&builder, "(ii@ay)", pixmap.width, pixmap.height,
                              g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixmap.argb.data(), pixmap.argb.size(), 1));
    }
    return g_variant_builder_end(&builder);
}

}  // namespace zephra::plugins::tray
