#pragma once
// The unread badge as the tray facility takes it for the icon's overlay.
#include <cairomm/surface.h>

#include "plugins/tray/tray_icon.h"

namespace zephra::host {

// An empty image (which clears the overlay) for a null surface.
plugins::tray::ArgbImage trayOverlayImage(const Cairo::RefPtr<Cairo::ImageSurface>& badge);

}  // namespace zephra::host
