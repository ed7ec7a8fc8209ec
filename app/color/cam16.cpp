#include "app/color/cam16.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zephra::app {

namespace cam16 {

namespace {

constexpr double compressionExponent = 0.42;
constexpr double compressionScale = 400.0;
constexpr double compressionKnee = 27.13;
constexpr double responseNoise = 0.1;

}  // namespace

double compressed(double adapted, double luminanceAdaptation) {
    const double scaled = std::pow(luminanceAdaptation * std::abs(adapted) / 100.0, compressionExponent);
    return std::copysign(compressionScale * scaled / (scaled + compressionKnee), adapted) + responseNoise;
}

std::optional<double> uncompressed(double response, double luminanceAdaptation) {
    const double magnitude = std::abs(response - responseNoise);
    if (magnitude >= compressionScale) return std::nullopt;
    const double base = compressionKnee * magnitude / (compressionScale - magnitude);
    return std::copysign(100.0 / luminanceAdaptation * std::pow(base, 1.0 / compressionExponent),
                         response - responseNoise);
}

double achromaticResponse(const Vec3& response, double backgroundInduction) {
    return (2.0 * response[0] + response[1] + response[2] / 20.0 - 0.305) * backgroundInduction;
}

}  // namespace cam16

namespace {

constexpr double degrees = 180.0 / std::numbers::pi;

double eccentricity(double hueDegrees) { return 0.25 * (std::cos(hueDegrees / degrees + 2.0) + 3.8); }

double chromaScale(const ViewingConditions& conditions) {
    return std::pow(1.64 - std::pow(0.29, conditions.backgroundRatio), 0.73);
}

double temporaryScale(const ViewingConditions& conditions, double hue) {
    return 50000.0 / 13.0 * conditions.nc * conditions.backgroundInduction * eccentricity(hue);
}

}  // namespace

Cam16 Cam16::fromXyz(const Vec3& xyz, const ViewingConditions& conditions) {
    const Vec3 rgb = cam16::xyzToSharpenedRgb * xyz;
    Vec3 response;
    for (int k = 0; k < 3; ++k) {
        response[k] = cam16::compressed(conditions.adaptation[k] * rgb[k], conditions.luminanceAdaptation);
    }
    const double a = response[0] - 12.0 * response[1] / 11.0 + response[2] / 11.0;
    const double b = (response[0] + response[1] - 2.0 * response[2]) / 9.0;
    double hue = std::atan2(b, a) * degrees;
    if (hue < 0) hue += 360.0;
    if (hue >= 360.0) hue -= 360.0;

    const double achromatic = cam16::achromaticResponse(response, conditions.backgroundInduction);
    const double j = 100.0 * std::pow(std::max(achromatic / conditions.achromaticWhite, 0.0), conditions.c * conditions.z);
    const double t = temporaryScale(conditions, hue) * std::hypot(a, b) /
                     (response[0] + response[1] + 21.0 / 20.0 * response[2]);
    const double chroma = std::pow(std::max(t, 0.0), 0.9) * std::sqrt(j / 100.0) * chromaScale(conditions);
    return Cam16{hue, chroma, j};
}

std::optional<Vec3> Cam16::toXyz(const ViewingConditions& conditions) const {
    if (j <= 0) return Vec3{0, 0, 0};
    const double t = std::pow(chroma / (std::sqrt(j / 100.0) * chromaScale(conditions)), 1.0 / 0.9);
    const double achromatic = conditions.achromaticWhite * std::pow(j / 100.0, 1.0 / (conditions.c * conditions.z));
    // p2 = 2R_a + G_a + B_a/20; with a = u·cos h and b = u·sin h, the definition of t
    // is linear in u and gives u in closed form.
    const double p2 = achromatic / conditions.backgroundInduction + 0.305;
    const double cosHue = std::cos(hue / degrees);
    const double sinHue = std::sin(hue / degrees);
    const double denominator = temporaryScale(conditions, hue) + t * (671.0 * cosHue + 6588.0 * sinHue) / 1403.0;
    if (denominator <= 0) return std::nullopt;
    const double u = t * p2 / denominator;
    const double a = u * cosHue;
    const double b = u * sinHue;
    const Vec3 response{(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0, (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                        (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    Vec3 rgb;
    for (int k = 0; k < 3; ++k) {
        const auto adapted = cam16::uncompressed(response[k], conditions.luminanceAdaptation);
        if (!adapted) return std::nullopt;
        rgb[k] = *adapted / conditions.adaptation[k];
    }
    static constexpr Matrix3 sharpenedRgbToXyz = inverse(cam16::xyzToSharpenedRgb);
    return sharpenedRgbToXyz * rgb;
}

}  // namespace zephra::app
