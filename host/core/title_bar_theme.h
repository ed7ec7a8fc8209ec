#pragma once
// The page theme as the title bar shows it, read from a "setTheme" argument.
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "channel/method_codec.h"

namespace zephra::host {

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct TitleBarTheme {
    bool dark = false;
    Rgb caption;
    Rgb captionText;
    friend bool operator==(const TitleBarTheme&, const TitleBarTheme&) = default;
};

inline constexpr Rgb darkCaptionDefault{27, 30, 36};
inline constexpr Rgb lightCaptionDefault{248, 250, 252};
inline constexpr Rgb darkCaptionText{240, 240, 240};
inline constexpr Rgb lightCaptionText{20, 20, 20};

// "#rgb", "#rrggbb", or "rgb(...)"/"rgba(...)" with three integer components.
std::optional<Rgb> parseBackgroundColor(std::string_view text);

// The title bar theme, or the error the "setTheme" call answers with.
std::variant<TitleBarTheme, channel::ChannelError> readSetThemeArgument(const channel::Value& argument);

}  // namespace zephra::host
