/*
 * Converts between 8-bit sRGB channels, linear light and XYZ. Decoding applies the sRGB transfer
 * curve and then a fixed matrix; encoding inverts the matrix and the curve, then clamps and rounds
 * each channel.
 */
#include "app/color/srgb.h"

#include <algorithm>
#include <cmath>

namespace zephra::app {

namespace {

// From the sRGB primaries and D65 chromaticities, scaled to Y = 100 for white.
constexpr Matrix3 linearRgbToXyz{{{41.23907992659595, 35.75843393838780, 18.04807884018343},
                                  {21.26390058715104, 71.51686787677559, 7.21923153607337},
                                  {1.93308187155918, 11.91947797946259, 95.05321522496608}}};
// Computed at compile time from the forward matrix, so the two matrices stay inverses of each
// other.
constexpr Matrix3 xyzToLinearRgb = inverse(linearRgbToXyz);

}  // namespace

// Each component is a row sum of the matrix, so white's Y comes out as 100 to the matrix's
// precision.
Vec3 srgbWhiteXyz() { return linearRgbToXyz * Vec3{1.0, 1.0, 1.0}; }

double linearized(std::uint8_t channel) {
    const double encoded = channel / 255.0;
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

std::uint8_t delinearized(double linear) {
    const double clamped = std::clamp(linear, 0.0, 1.0);
    const double encoded = clamped <= 0.0031308 ? clamped * 12.92 : 1.055 * std::pow(clamped, 1.0 / 2.4) - 0.055;
    // lround rounds halves away from zero: linear 0.5 encodes to about 0.7354, times 255 that is
    // about 187.5, giving 188.
    return static_cast<std::uint8_t>(std::lround(std::clamp(encoded * 255.0, 0.0, 255.0)));
}

Vec3 xyzFromColor(Color color) {
    return linearRgbToXyz * Vec3{linearized(color.red()), linearized(color.green()), linearized(color.blue())};
}

Vec3 linearRgbFromXyz(const Vec3& xyz) { return xyzToLinearRgb * xyz; }

Color colorFromLinearRgb(const Vec3& linear) {
    return Color::opaque(delinearized(linear[0]), delinearized(linear[1]), delinearized(linear[2]));
}

}  // namespace zephra::app
