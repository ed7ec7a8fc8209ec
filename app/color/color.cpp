/*
 * Blends two ARGB colours by interpolating each of the four channels on its own.
 */
#include "app/color/color.h"

#include <algorithm>
#include <cmath>

namespace zephra::app {

namespace {

std::uint8_t lerpChannel(std::uint8_t from, std::uint8_t to, double t) {
    // The blend is done in double and rounded half away from zero: from 200 to 100 at t 0.25 gives
    // 175, and at t 3 gives −100, which the clamp turns into 0.
    const double value = std::round(from + (static_cast<double>(to) - from) * t);
    return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

}  // namespace

Color Color::lerp(Color from, Color to, double t) {
    return fromArgb(lerpChannel(from.alpha(), to.alpha(), t), lerpChannel(from.red(), to.red(), t),
                    lerpChannel(from.green(), to.green(), t), lerpChannel(from.blue(), to.blue(), t));
}

}  // namespace zephra::app
