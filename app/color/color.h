#pragma once
// A colour in sRGB as one 32-bit value 0xAARRGGBB (alpha in the highest byte).
#include <cstdint>

namespace zephra::app {

struct Color {
    std::uint32_t value = 0;

    static constexpr Color fromArgb(std::uint8_t alpha, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        return Color{static_cast<std::uint32_t>(alpha) << 24 | static_cast<std::uint32_t>(red) << 16 |
                     static_cast<std::uint32_t>(green) << 8 | static_cast<std::uint32_t>(blue)};
    }
    static constexpr Color opaque(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        return fromArgb(0xFF, red, green, blue);
    }

    constexpr std::uint8_t alpha() const { return static_cast<std::uint8_t>(value >> 24); }
    constexpr std::uint8_t red() const { return static_cast<std::uint8_t>(value >> 16); }
    constexpr std::uint8_t green() const { return static_cast<std::uint8_t>(value >> 8); }
    constexpr std::uint8_t blue() const { return static_cast<std::uint8_t>(value); }

    // Channel by channel from `from` (t = 0) to `to` (t = 1), rounded to the nearest
    // value; t outside 0..1 extrapolates and the channels clamp to 0..255.
    static Color lerp(Color from, Color to, double t);

    friend constexpr bool operator==(Color, Color) = default;
};

}  // namespace zephra::app
