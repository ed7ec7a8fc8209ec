#include "app/color/lstar.h"

#include <cmath>

namespace zephra::app {

namespace {

// CIE's exact forms of the constants: the cube root meets the linear segment at Y/Yn = ε.
constexpr double epsilon = 216.0 / 24389.0;
constexpr double kappa = 24389.0 / 27.0;

}  // namespace

double lstarFromY(double y) {
    const double ratio = y / 100.0;
    // The linear segment also carries values below zero, which the solver meets on its way.
    return ratio > epsilon ? 116.0 * std::cbrt(ratio) - 16.0 : kappa * ratio;
}

double yFromLstar(double lstar) {
    const double ratio = lstar > kappa * epsilon ? std::pow((lstar + 16.0) / 116.0, 3.0) : lstar / kappa;
    return 100.0 * ratio;
}

}  // namespace zephra::app
