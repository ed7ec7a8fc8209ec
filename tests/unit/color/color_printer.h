#pragma once
// Failure messages show colours as 0xAARRGGBB and brightnesses by name.
#include <cstdio>
#include <ostream>

#include "app/color/brightness.h"
#include "app/color/color.h"

namespace zephra::app {

inline void PrintTo(Color color, std::ostream* out) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(color.value));
    *out << text;
}

inline void PrintTo(Brightness brightness, std::ostream* out) {
    *out << (brightness == Brightness::dark ? "dark" : "light");
}

}  // namespace zephra::app
