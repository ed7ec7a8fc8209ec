#pragma once
// sRGB (IEC 61966-2-1) to and from CIE XYZ under its D65 white, Y of white = 100.
#include "app/color/color.h"
#include "app/color/matrix3.h"

namespace zephra::app {

// XYZ of sRGB white, the white every conversion here is relative to.
Vec3 srgbWhiteXyz();

// 0..255 channel to linear light 0..1, and back (rounded, clamped to the gamut).
double linearized(std::uint8_t channel);
std::uint8_t delinearized(double linear);

Vec3 xyzFromColor(Color color);
// Linear sRGB, 0..1 inside the gamut; outside it the components leave that range.
Vec3 linearRgbFromXyz(const Vec3& xyz);
// Opaque; components outside 0..1 are clamped.
Color colorFromLinearRgb(const Vec3& linear);

}  // namespace zephra::app
