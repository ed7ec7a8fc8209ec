/*
 * Copies an ARGB32 cairo surface into the tray's packed pixel image row by row, dropping any
 * stride padding. A null surface or any other pixel format yields the empty image.
 */
#include "host/linux/tray_overlay.h"

#include <cstring>

namespace zephra::host {

plugins::tray::ArgbImage trayOverlayImage(const Cairo::RefPtr<Cairo::ImageSurface>& badge) {
    plugins::tray::ArgbImage image;
    if (!badge || badge->get_format() != Cairo::Surface::Format::ARGB32) return image;
    // Pending cairo drawing has to reach memory before get_data() is read.
    badge->flush();
    image.width = badge->get_width();
    image.height = badge->get_height();
    image.premultipliedPixels.resize(static_cast<std::size_t>(image.width) * image.height);
    const unsigned char* data = badge->get_data();
    // Rows may be padded; the facility wants them packed.
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(&image.premultipliedPixels[static_cast<std::size_t>(y) * image.width], data + static_cast<std::size_t>(y) * badge->get_stride(),
                    static_cast<std::size_t>(image.width) * 4);
    }
    return image;
}

}  // namespace zephra::host
