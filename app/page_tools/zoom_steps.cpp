#include "app/page_tools/zoom_steps.h"

#include <cmath>

namespace zephra::app {
namespace {

// Levels read back from a file or the engine differ from the steps in the last digits.
constexpr double tolerance = 0.005;

}  // namespace

double zoomStepIn(double level) {
    for (double step : zoomSteps) {
        if (step > level + tolerance) return step;
    }
    return zoomSteps.back();
}

double zoomStepOut(double level) {
    for (auto it = zoomSteps.rbegin(); it != zoomSteps.rend(); ++it) {
        if (*it < level - tolerance) return *it;
    }
    return zoomSteps.front();
}

double validZoom(double level) {
    if (!std::isfinite(level) || level < zoomSteps.front() - tolerance || level > zoomSteps.back() + tolerance) {
        return defaultZoom;
    }
    return level;
}

bool isDefaultZoom(double level) { return std::fabs(level - defaultZoom) < tolerance; }

std::string zoomPercentText(double level) { return std::to_string(static_cast<int>(std::lround(level * 100))) + "%"; }

}  // namespace zephra::app
