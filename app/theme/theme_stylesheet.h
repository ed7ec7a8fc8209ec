#pragma once
// The application theme as one GTK stylesheet: a named colour per role
// (@zephra_surface, @zephra_onSurface, …) and the rules that give the application's
// widgets their colours from them, and from nowhere else.
#include <string>

#include "app/theme/application_theme.h"

namespace zephra::app {

std::string cssColor(Color color);
std::string themeStylesheet(const ApplicationTheme& theme);

}  // namespace zephra::app
