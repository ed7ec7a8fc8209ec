/*
 * Reads page strings after first checking their length. engineStringLength reads the string's own
 * length property. engineStringPrefix copies the whole string only when it fits `limit`; otherwise
 * the engine slices it first and only that prefix is copied.
 */
#include "plugins/web_view/engine_text.h"

#include <jsc/jsc.h>

#include <cmath>

namespace zephra::plugins::web_view {
namespace {

// Takes ownership of a g_malloc'd string and frees it; null becomes an empty string.
std::string taken(char* chars) {
    std::string text = chars ? chars : "";
    g_free(chars);
    return text;
}

}  // namespace

std::optional<std::size_t> engineStringLength(JSCValue* value) {
    if (!value || !jsc_value_is_string(value)) return std::nullopt;
    // The messages' own context: page scripts cannot reach its String.prototype.
    JSCValue* length = jsc_value_object_get_property(value, "length");
    std::optional<std::size_t> units;
    if (length && jsc_value_is_number(length)) {
        const double count = jsc_value_to_double(length);
        // NaN, infinite and negative lengths leave the result empty.
        if (std::isfinite(count) && count >= 0) units = static_cast<std::size_t>(count);
    }
    if (length) g_object_unref(length);
    return units;
}

std::optional<std::string> engineStringPrefix(JSCValue* value, std::size_t limit, bool* cut) {
    const auto units = engineStringLength(value);
    // Reset first, so a value that is not a string leaves it false.
    if (cut) *cut = false;
    if (!units) return std::nullopt;
    if (*units <= limit) return taken(jsc_value_to_string(value));
    if (cut) *cut = true;
    JSCValue* prefix = jsc_value_object_invoke_method(value, "slice", G_TYPE_INT, 0, G_TYPE_INT, static_cast<int>(limit),
                                                      G_TYPE_NONE);
    // When the slice is not a string, the result is empty but `cut` stays true.
    std::string text = prefix && jsc_value_is_string(prefix) ? taken(jsc_value_to_string(prefix)) : "";
    if (prefix) g_object_unref(prefix);
    return text;
}

}  // namespace zephra::plugins::web_view
