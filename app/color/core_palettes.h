#pragma once
// The six tonal palettes a colour scheme draws its roles from.
#include "app/color/color.h"
#include "app/color/tonal_palette.h"

namespace zephra::app {

struct CorePalettes {
    TonalPalette primary;
    TonalPalette secondary;
    TonalPalette tertiary;
    TonalPalette neutral;
    TonalPalette neutralVariant;
    TonalPalette error;

    // Material 3's tonal spot: the seed's hue at moderate chroma, the tertiary hue
    // turned by 60°, and a fixed red for errors.
    static CorePalettes tonalSpot(Color seed);
};

}  // namespace zephra::app
