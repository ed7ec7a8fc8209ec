#pragma once

namespace zephra::app {

// Whether a colour scheme or theme is the light or the dark one.
enum class Brightness { light, dark };

}  // namespace zephra::app
