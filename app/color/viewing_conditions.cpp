/*
 * Computes the CAM16 parameters implied by a set of viewing conditions, once per make call, and
 * keeps the standard set in a function-local static built on first use.
 */
#include "app/color/viewing_conditions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/color/cam16.h"
#include "app/color/lstar.h"
#include "app/color/srgb.h"

namespace zephra::app {

ViewingConditions ViewingConditions::make(const Vec3& white, double adaptingLuminance, double backgroundLuminance,
                                          Surround surround) {
    ViewingConditions conditions;
    conditions.white = white;
    conditions.c = surround.c;
    conditions.nc = surround.nc;

    const Vec3 whiteRgb = cam16::xyzToSharpenedRgb * white;
    // The degree of adaptation D, clamped to 0..1 so that out-of-range luminances cannot push it
    // past full or below no adaptation.
    const double degree =
        std::clamp(surround.f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0)), 0.0, 1.0);
    // A gain per channel that, at D = 1, scales each of the white's cone responses to the white's
    // Y.
    for (int k = 0; k < 3; ++k) conditions.adaptation[k] = degree * white[1] / whiteRgb[k] + 1.0 - degree;

    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    conditions.luminanceAdaptation =
        0.2 * k4 * 5.0 * adaptingLuminance + 0.1 * (1.0 - k4) * (1.0 - k4) * std::cbrt(5.0 * adaptingLuminance);

    // Dividing by the white's Y makes n a ratio, so backgroundLuminance must be in the same units
    // as white[1].
    conditions.backgroundRatio = backgroundLuminance / white[1];
    conditions.z = 1.48 + std::sqrt(conditions.backgroundRatio);
    conditions.backgroundInduction = 0.725 * std::pow(conditions.backgroundRatio, -0.2);

    Vec3 whiteResponse;
    for (int k = 0; k < 3; ++k) {
        whiteResponse[k] = cam16::compressed(conditions.adaptation[k] * whiteRgb[k], conditions.luminanceAdaptation);
    }
    // A_w comes last because it needs the adaptation, F_L and N_bb computed above.
    conditions.achromaticWhite = cam16::achromaticResponse(whiteResponse, conditions.backgroundInduction);
    return conditions;
}

const ViewingConditions& ViewingConditions::standard() {
    static const ViewingConditions conditions = [] {
        const double midGrey = yFromLstar(50.0);
        return make(srgbWhiteXyz(), 200.0 / std::numbers::pi * midGrey / 100.0, midGrey, averageSurround);
    }();
    return conditions;
}

}  // namespace zephra::app
