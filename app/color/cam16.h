#pragma once
// The CAM16 colour appearance model: lightness J, chroma C and hue h of an XYZ colour
// under given viewing conditions, and back.
#include <optional>

#include "app/color/matrix3.h"
#include "app/color/viewing_conditions.h"

namespace zephra::app {

struct Cam16 {
    double hue = 0;  // degrees, 0 ≤ h < 360
    double chroma = 0;
    double j = 0;  // lightness

    static Cam16 fromXyz(const Vec3& xyz, const ViewingConditions& conditions = ViewingConditions::standard());
    // No colour when the model has none for these correlates (too colourful for the
    // lightness, or beyond the cone response's range).
    std::optional<Vec3> toXyz(const ViewingConditions& conditions = ViewingConditions::standard()) const;
};

// Steps shared with the viewing conditions.
namespace cam16 {

// The CAT16 matrix M16 to sharpened cone responses.
inline constexpr Matrix3 xyzToSharpenedRgb{{{0.401288, 0.650173, -0.051461},
                                            {-0.250268, 1.204414, 0.045854},
                                            {-0.002079, 0.048952, 0.953127}}};

// Post-adaptation nonlinear response compression of one adapted cone response.
double compressed(double adapted, double luminanceAdaptation);
// Its inverse; no value outside the range the compression reaches.
std::optional<double> uncompressed(double response, double luminanceAdaptation);
// A = (2R_a + G_a + B_a/20 − 0.305) · N_bb.
double achromaticResponse(const Vec3& response, double backgroundInduction);

}  // namespace cam16

}  // namespace zephra::app
