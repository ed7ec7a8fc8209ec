#include "app/bridge/bridge_args.h"

#include <glib.h>

#include <cmath>
#include <limits>

#include "app/support/text.h"

namespace zephra::app {

Json normalizeBridgeArgs(const Json& argumentList) {
    if (!argumentList.is_array() || argumentList.empty() || !argumentList[0].is_object()) return Json::object();
    return argumentList[0];
}

namespace {

std::optional<std::int64_t> parseWholeNumber(std::string text) {
    text = trimWhitespace(text);
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (text.size() - i > 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) return std::nullopt;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = base == 16 ? g_ascii_xdigit_value(text[i]) : g_ascii_digit_value(text[i]);
        if (digit < 0) return std::nullopt;
        if (value > (std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base)) {
            return std::nullopt;  // beyond 64 bits
        }
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    if (value > limit) return std::nullopt;
    return negative ? static_cast<std::int64_t>(0 - value) : static_cast<std::int64_t>(value);
}

}  // namespace

std::optional<std::int64_t> _asInt(const Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    if (value.is_string()) return parseWholeNumber(value.get<std::string>());
    return std::nullopt;
}

std::optional<bool> _asBool(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (!value.is_string()) return std::nullopt;
    const std::string text = asciiLowerCase(trimWhitespace(value.get<std::string>()));
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

Json _err(const std::string& message) {
    Json result = Json::object();
    result["ok"] = false;
    result["error"] = message;
    return result;
}

}  // namespace zephra::app
