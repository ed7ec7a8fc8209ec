#pragma once
// The page's theme as the application follows it: a mode and a background colour.
#include <optional>

#include "app/support/observable.h"
#include "app/color/color.h"
#include "app/theme/theme_mode.h"

namespace zephra::app {

inline constexpr Color lightDefaultBackground{0xFFF8FAFC};
inline constexpr Color darkDefaultBackground{0xFF1B1E24};

// The background used when a page gives no usable colour.
constexpr Color defaultBackground(ThemeMode mode) {
    return mode == ThemeMode::dark ? darkDefaultBackground : lightDefaultBackground;
}

class ThemeController : public Observable {
public:
    // Without a background the mode's default is taken. Listeners hear of it once, and
    // only when the mode or the background (any channel, alpha included) changes.
    void apply(std::optional<Color> background, ThemeMode mode);

    ThemeMode mode() const { return mode_; }
    Color background() const { return background_; }

private:
    ThemeMode mode_ = ThemeMode::light;
    Color background_ = defaultBackground(ThemeMode::light);
};

}  // namespace zephra::app
