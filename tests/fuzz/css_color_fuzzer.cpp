// libFuzzer entry over the CSS colour parser, as text and as the JSON value a page sends.
// fuzz-sources: app/theme/css_color.cpp app/theme/css_text.cpp app/support/text.cpp app/color/color.cpp
// fuzz-packages: glib-2.0
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/theme/css_color.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto colour = zephra::app::parseCssColor(text);
    const auto value = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!value.is_discarded()) (void)zephra::app::parseCssColor(value);
    // A colour the parser gives back as text reads as the same colour.
    if (colour) {
        char hex[10];
        std::snprintf(hex, sizeof hex, "#%08x", (colour->value << 8) | colour->alpha());
        if (zephra::app::parseCssColor(std::string_view(hex)) != colour) __builtin_trap();
    }
    return 0;
}
