#pragma once
// Pointer steps finer than a click on the test display (XTest): moves, presses held over
// several moves, wheel notches, and reading back a pixel of the screen.
#include <cstdint>

#include "tests/support/x11_input.h"

namespace zephra::testing {

void movePointer(ScreenPoint point);
void pressButton(unsigned button = 1);
void releaseButton(unsigned button = 1);
// X buttons 4 and 5 are one notch up and down.
void wheelNotch(ScreenPoint point, bool down);
// 0xRRGGBB of one screen pixel.
std::uint32_t screenPixel(ScreenPoint point);

}  // namespace zephra::testing
