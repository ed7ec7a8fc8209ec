#include "app/theme/css_color.h"

#include <glib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/theme/css_text.h"

namespace zephra::app {

namespace {

// A number exactly as written, significand · 10^exponent, so that halves such as
// 0.3 · 255 = 76.5 round the way they read instead of the way binary floats land.
struct Decimal {
    bool negative = false;
    std::uint64_t significand = 0;
    std::int64_t exponent = 0;
};

// Keeps significand · 255 within 64 bits; later digits cannot move a result in 0..255.
constexpr int keptDigits = 16;
// Exponents beyond this push any significand far outside 0..255 either way.
constexpr std::int64_t exponentLimit = 1'000'000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Optional sign, digits with an optional fraction (a digit on at least one side of the
// point), optional exponent. No nan, no infinity.
std::optional<Decimal> readDecimal(std::string_view text) {
    Decimal number;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        number.negative = text[i] == '-';
        ++i;
    }
    int digits = 0;
    int kept = 0;
    auto takeDigit = [&](char c, bool fractional) {
        ++digits;
        if (number.significand == 0 && c == '0') {
            if (fractional) --number.exponent;
        } else if (kept < keptDigits) {
            number.significand = number.significand * 10 + static_cast<std::uint64_t>(c - '0');
            ++kept;
            if (fractional) --number.exponent;
        } else if (!fractional) {
            ++number.exponent;
        }
    };
    for (; i < text.size() && isDigit(text[i]); ++i) takeDigit(text[i], false);
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i) takeDigit(text[i], true);
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && text[i] == 'e') {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        if (i == text.size()) return std::nullopt;
        std::int64_t exponent = 0;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            exponent = std::min(exponent * 10 + (text[i] - '0'), exponentLimit);
        }
        number.exponent += negativeExponent ? -exponent : exponent;
    }
    if (i != text.size()) return std::nullopt;
    return number;
}

// number · factor · 10^shift, rounded half away from zero and clamped to 0..255.
std::uint8_t scaledToByte(const Decimal& number, std::uint64_t factor, std::int64_t shift) {
    constexpr std::uint64_t maximum = 255;
    if (number.significand == 0 || number.negative) return 0;
    const std::uint64_t product = number.significand * factor;
    const std::int64_t exponent = number.exponent + shift;
    if (exponent >= 0) {
        if (exponent > 3 || product > maximum) return maximum;
        std::uint64_t value = product;
        for (std::int64_t k = 0; k < exponent; ++k) value *= 10;
        return static_cast<std::uint8_t>(std::min(value, maximum));
    }
    if (exponent < -19) return 0;  // product < 10^19 / 2
    std::uint64_t divisor = 1;
    for (std::int64_t k = 0; k < -exponent; ++k) divisor *= 10;
    const std::uint64_t remainder = product % divisor;
    const std::uint64_t rounded = product / divisor + (remainder >= divisor - remainder ? 1 : 0);
    return static_cast<std::uint8_t>(std::min(rounded, maximum));
}

// A trailing "%" scales 0..100 onto 0..255; otherwise `plainFactor` scales the number.
std::optional<std::uint8_t> parseComponent(std::string_view piece, std::uint64_t plainFactor) {
    constexpr std::uint64_t byteRange = 255;
    if (!piece.empty() && piece.back() == '%') {
        const auto number = readDecimal(piece.substr(0, piece.size() - 1));
        if (!number) return std::nullopt;
        return scaledToByte(*number, byteRange, -2);
    }
    const auto number = readDecimal(piece);
    if (!number) return std::nullopt;
    return scaledToByte(*number, plainFactor, 0);
}

// Red, green or blue: 0..255 as written.
std::optional<std::uint8_t> parseChannel(std::string_view piece) { return parseComponent(piece, 1); }

// Alpha: a fraction 0..1.
std::optional<std::uint8_t> parseAlpha(std::string_view piece) { return parseComponent(piece, 255); }

std::optional<std::uint8_t> hexByte(char high, char low) {
    const int h = g_ascii_xdigit_value(high);
    const int l = g_ascii_xdigit_value(low);
    if (h < 0 || l < 0) return std::nullopt;
    return static_cast<std::uint8_t>(h << 4 | l);
}

// `text` is lower case and starts with "#".
std::optional<Color> parseHex(std::string_view text) {
    const std::string_view digits = text.substr(1);
    std::array<std::optional<std::uint8_t>, 4> channels{};  // red, green, blue, alpha
    channels[3] = 0xFF;
    switch (digits.size()) {
    case 3:
    case 4:
        for (std::size_t k = 0; k < digits.size(); ++k) channels[k] = hexByte(digits[k], digits[k]);
        break;
    case 6:
    case 8:
        for (std::size_t k = 0; k < digits.size() / 2; ++k) channels[k] = hexByte(digits[2 * k], digits[2 * k + 1]);
        break;
    default:
        return std::nullopt;
    }
    if (std::any_of(channels.begin(), channels.end(), [](const auto& c) { return !c; })) return std::nullopt;
    return Color::fromArgb(*channels[3], *channels[0], *channels[1], *channels[2]);
}

std::vector<std::string_view> splitComponents(std::string& inner) {
    std::replace_if(inner.begin(), inner.end(), [](char c) { return c == ',' || c == '/'; }, ' ');
    constexpr std::string_view whitespace = " \t\n\r\f\v";
    std::vector<std::string_view> pieces;
    const std::string_view rest(inner);
    std::size_t start = rest.find_first_not_of(whitespace);
    while (start != std::string_view::npos) {
        const std::size_t end = rest.find_first_of(whitespace, start);
        pieces.push_back(rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        start = end == std::string_view::npos ? end : rest.find_first_not_of(whitespace, end);
    }
    return pieces;
}

// `text` is lower case and starts with "rgb".
std::optional<Color> parseRgb(std::string_view text) {
    const std::size_t open = text.find('(');
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    std::string inner(text.substr(open + 1, close - open - 1));
    const auto pieces = splitComponents(inner);
    if (pieces.size() != 3 && pieces.size() != 4) return std::nullopt;
    const auto red = parseChannel(pieces[0]);
    const auto green = parseChannel(pieces[1]);
    const auto blue = parseChannel(pieces[2]);
    if (!red || !green || !blue) return std::nullopt;
    const auto alpha = pieces.size() == 4 ? parseAlpha(pieces[3]) : std::optional<std::uint8_t>(0xFF);
    if (!alpha) return std::nullopt;
    return Color::fromArgb(*alpha, *red, *green, *blue);
}

}  // namespace

template <std::same_as<nlohmann::ordered_json> Json>
std::optional<Color> parseCssColor(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return parseCssColor(std::string_view(value.template get_ref<const std::string&>()));
}
template std::optional<Color> parseCssColor(const nlohmann::ordered_json& value);

std::optional<Color> parseCssColor(std::string_view text) {
    const std::string css = trimmedLowerCase(text);
    if (css.empty()) return std::nullopt;
    if (css.starts_with('#')) return parseHex(css);
    if (css.starts_with("rgb")) return parseRgb(css);
    return std::nullopt;
}

}  // namespace zephra::app
