#pragma once
// CIE 1976 lightness L* (0 black .. 100 white) and relative luminance Y (0 .. 100).
namespace zephra::app {

double lstarFromY(double y);
double yFromLstar(double lstar);

}  // namespace zephra::app
