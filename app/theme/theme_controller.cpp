#include "app/theme/theme_controller.h"

namespace zephra::app {

void ThemeController::apply(std::optional<Color> background, ThemeMode mode) {
    const Color next = background.value_or(defaultBackground(mode));
    if (mode == mode_ && next == background_) return;
    mode_ = mode;
    background_ = next;
    notifyListeners();
}

}  // namespace zephra::app
