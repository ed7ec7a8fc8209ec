#pragma once
// Text out of the engine's values, measured before it is copied: a page decides how long
// its strings are, and a copy of a string the page made huge costs the UI process that
// much memory before any check could refuse it.
#include <cstddef>
#include <optional>
#include <string>

typedef struct _JSCValue JSCValue;

namespace zephra::plugins::web_view {

// The string's length in UTF-16 units, read without copying it; nothing when `value` is
// not a string. A unit is at least one byte of UTF-8 and at most three.
std::optional<std::size_t> engineStringLength(JSCValue* value);

// The string as UTF-8, cut inside the engine to its first `limit` units (so at most three
// bytes a unit are copied); nothing when `value` is not a string. `cut` says whether
// anything was left out.
std::optional<std::string> engineStringPrefix(JSCValue* value, std::size_t limit, bool* cut = nullptr);

}  // namespace zephra::plugins::web_view
