/*
 * Derives six palettes from the seed's HCT hue alone; the seed's own chroma and tone are
 * discarded.
 */
#include "app/color/core_palettes.h"

#include <cmath>

#include "app/color/hct.h"

namespace zephra::app {

CorePalettes CorePalettes::tonalSpot(Color seed) {
    // The tertiary hue wraps through fmod, so hue 330 gives 30.
    const double hue = Hct::of(seed).hue;
    return CorePalettes{
        .primary = TonalPalette(hue, 36.0),
        .secondary = TonalPalette(hue, 16.0),
        .tertiary = TonalPalette(std::fmod(hue + 60.0, 360.0), 24.0),
        .neutral = TonalPalette(hue, 6.0),
        .neutralVariant = TonalPalette(hue, 8.0),
        .error = TonalPalette(25.0, 84.0),
    };
}

}  // namespace zephra::app
