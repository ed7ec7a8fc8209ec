#include "host/core/title_bar_theme.h"

#include <algorithm>
#include <string>

namespace zephra::host {
namespace {

bool isTrimmed(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool isSeparator(char c) { return c == ',' || c == '/' || isTrimmed(c); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Plain ASCII on purpose: the same on every platform and locale.
int hexDigitValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::optional<Rgb> parseHex(std::string_view hex) {
    int digits[6];
    for (std::size_t i = 0; i < hex.size(); ++i) {
        digits[i] = hexDigitValue(hex[i]);
        if (digits[i] < 0) return std::nullopt;
    }
    auto channel = [&](int i) {
        return static_cast<std::uint8_t>(hex.size() == 3 ? digits[i] * 17 : digits[2 * i] * 16 + digits[2 * i + 1]);
    };
    return Rgb{channel(0), channel(1), channel(2)};
}

std::optional<Rgb> parseRgbFunction(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), asciiLower);
    const auto open = text.find('(');
    if (open == std::string_view::npos || lower.rfind("rgb", 0) != 0) return std::nullopt;
    auto inner = text.substr(open + 1);
    if (const auto close = inner.find(')'); close != std::string_view::npos) inner = inner.substr(0, close);
    if (inner.empty()) return std::nullopt;

    int components[3];
    int count = 0;
    std::size_t i = 0;
    while (count < 3) {
        while (i < inner.size() && isSeparator(inner[i])) ++i;
        if (i >= inner.size() || !isDigit(inner[i])) return std::nullopt;
        int value = 0;
        for (; i < inner.size() && isDigit(inner[i]); ++i) value = std::min(255, value * 10 + (inner[i] - '0'));
        if (i < inner.size() && inner[i] == '%') ++i;  // read, not scaled
        components[count++] = value;
    }
    return Rgb{static_cast<std::uint8_t>(components[0]), static_cast<std::uint8_t>(components[1]),
               static_cast<std::uint8_t>(components[2])};
}

}  // namespace

std::optional<Rgb> parseBackgroundColor(std::string_view text) {
    while (!text.empty() && isTrimmed(text.front())) text.remove_prefix(1);
    while (!text.empty() && isTrimmed(text.back())) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    if (text.front() == '#') {
        if (text.size() != 7 && text.size() != 4) return std::nullopt;
        return parseHex(text.substr(1));
    }
    return parseRgbFunction(text);
}

std::variant<TitleBarTheme, channel::ChannelError> readSetThemeArgument(const channel::Value& argument) {
    if (!argument.isMap()) return channel::ChannelError{"bad_args", "setTheme expects a map argument", {}};
    const auto* mode = argument.find("mode");
    if (!mode || !mode->isString() || (mode->asString() != "dark" && mode->asString() != "light")) {
        return channel::ChannelError{"bad_mode", "setTheme requires mode == 'light' | 'dark'", {}};
    }
    TitleBarTheme theme;
    theme.dark = mode->asString() == "dark";
    theme.caption = theme.dark ? darkCaptionDefault : lightCaptionDefault;
    if (const auto* background = argument.find("background"); background && background->isString()) {
        if (auto parsed = parseBackgroundColor(background->asString())) theme.caption = *parsed;
    }
    theme.captionText = theme.dark ? darkCaptionText : lightCaptionText;
    return theme;
}

}  // namespace zephra::host
