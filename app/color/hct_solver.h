#pragma once
// From hue, chroma and tone to an sRGB colour: tone and hue are kept, chroma is
// reduced only as far as the sRGB gamut requires.
#include "app/color/color.h"

namespace zephra::app {

Color solveHct(double hue, double chroma, double tone);

}  // namespace zephra::app
