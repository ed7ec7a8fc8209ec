#include "app/color/hct_solver.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/color/cam16.h"
#include "app/color/lstar.h"
#include "app/color/srgb.h"

namespace zephra::app {

namespace {

// Far below what 8-bit channels resolve; keeps colours on the gamut's faces inside it.
constexpr double gamutTolerance = 1e-7;
constexpr double toneTolerance = 1e-8;
constexpr double chromaResolution = 1e-4;
constexpr int lightnessIterations = 40;

bool inGamut(const Vec3& linear) {
    return std::all_of(linear.begin(), linear.end(),
                       [](double c) { return c >= -gamutTolerance && c <= 1.0 + gamutTolerance; });
}

// For a fixed hue and chroma, the colour whose tone is `tone`: Newton's method on
// L*(J), which is close to linear in the CAM16 lightness J, starting from the J of the
// grey of that tone. No value when the model has no colour on the way.
std::optional<Vec3> linearRgbAtTone(double hue, double chroma, double tone) {
    auto xyzAt = [&](double j) { return Cam16{hue, chroma, j}.toXyz(); };
    const Vec3 white = srgbWhiteXyz();
    const double greyScale = yFromLstar(tone) / white[1];
    double j = Cam16::fromXyz(Vec3{white[0] * greyScale, white[1] * greyScale, white[2] * greyScale}).j;
    for (int iteration = 0; iteration < lightnessIterations; ++iteration) {
        const auto xyz = xyzAt(j);
        if (!xyz) return std::nullopt;
        const double error = lstarFromY((*xyz)[1]) - tone;
        if (std::abs(error) < toneTolerance) return linearRgbFromXyz(*xyz);
        const double step = std::max(j * 1e-6, 1e-9);
        const auto nearby = xyzAt(j + step);
        if (!nearby) return std::nullopt;
        const double slope = (lstarFromY((*nearby)[1]) - lstarFromY((*xyz)[1])) / step;
        if (!(slope > 0)) return std::nullopt;
        const double next = j - error / slope;
        j = next > 0 ? next : j / 2;
    }
    return std::nullopt;
}

std::optional<Vec3> inGamutLinearRgb(double hue, double chroma, double tone) {
    const auto linear = linearRgbAtTone(hue, chroma, tone);
    if (linear && inGamut(*linear)) return linear;
    return std::nullopt;
}

}  // namespace

Color solveHct(double hue, double chroma, double tone) {
    if (tone <= 0) return Color::opaque(0, 0, 0);
    if (tone >= 100) return Color::opaque(255, 255, 255);
    hue = std::fmod(hue, 360.0);
    if (hue < 0) hue += 360.0;
    chroma = std::max(chroma, 0.0);

    if (const auto exact = inGamutLinearRgb(hue, chroma, tone)) return colorFromLinearRgb(*exact);

    // The largest chroma inside the gamut, by bisection.
    std::optional<Vec3> best = inGamutLinearRgb(hue, 0.0, tone);
    double low = 0.0;
    double high = chroma;
    while (high - low > chromaResolution) {
        const double middle = (low + high) / 2;
        if (const auto candidate = inGamutLinearRgb(hue, middle, tone)) {
            best = candidate;
            low = middle;
        } else {
            high = middle;
        }
    }
    if (best) return colorFromLinearRgb(*best);
    // Near black and white not every hue exists; the grey keeps at least the tone.
    const double grey = yFromLstar(tone) / 100.0;
    return colorFromLinearRgb(Vec3{grey, grey, grey});
}

}  // namespace zephra::app
