#pragma once
// The zoom levels a page steps through, as the desktop's browsers have them.
#include <array>
#include <string>

namespace zephra::app {

inline constexpr std::array<double, 14> zoomSteps{0.30, 0.50, 0.67, 0.80, 0.90, 1.00, 1.10,
                                                  1.20, 1.33, 1.50, 1.70, 2.00, 2.40, 3.00};
inline constexpr double defaultZoom = 1.0;

// The next step above (below) `level`; the last (first) step stays where it is. A level
// between steps goes to the neighbouring step.
double zoomStepIn(double level);
double zoomStepOut(double level);
// A stored level within the steps' range; anything else is the default.
double validZoom(double level);
bool isDefaultZoom(double level);
// "110%".
std::string zoomPercentText(double level);

}  // namespace zephra::app
