#pragma once
// HCT: hue and chroma from CAM16 under the standard viewing conditions, tone = CIE L*.
#include "app/color/color.h"

namespace zephra::app {

struct Hct {
    double hue = 0;  // degrees, 0 ≤ h < 360
    double chroma = 0;
    double tone = 0;  // 0 black .. 100 white

    // Alpha is ignored.
    static Hct of(Color color);
    // The opaque sRGB colour of this hue and tone with the chroma closest to this one
    // that the gamut allows.
    Color toColor() const;
};

}  // namespace zephra::app
