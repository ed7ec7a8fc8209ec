#pragma once
// The CAM16 viewing conditions and the parameters the model derives from them
// (Li et al. 2017, "Comprehensive colour solutions: CAM16, CAT16 and CAM16-UCS").
#include "app/color/matrix3.h"

namespace zephra::app {

struct Surround {
    double f;   // degree of adaptation factor
    double c;   // impact of the surround
    double nc;  // chromatic induction factor
};

inline constexpr Surround averageSurround{1.0, 0.69, 1.0};

struct ViewingConditions {
    // `white` is the adopted white's XYZ (Y 0..100), `adaptingLuminance` L_A in cd/m²,
    // `backgroundLuminance` Y_b relative to the white's Y.
    static ViewingConditions make(const Vec3& white, double adaptingLuminance, double backgroundLuminance,
                                  Surround surround);
    // sRGB's D65 white, L_A of a mid-grey (L* 50) page on a 200 cd/m² display, a
    // background of L* 50 and an average surround.
    static const ViewingConditions& standard();

    Vec3 white;
    Vec3 adaptation;  // D_R, D_G, D_B
    double luminanceAdaptation = 0;  // F_L
    double backgroundRatio = 0;      // n = Y_b / Y_w
    double z = 0;                    // base exponential nonlinearity
    double backgroundInduction = 0;  // N_bb = N_cb
    double achromaticWhite = 0;      // A_w
    double c = 0;
    double nc = 0;
};

}  // namespace zephra::app
