#pragma once
// How bridge handlers read what pages send.
#include <cstdint>
#include <optional>
#include <string>

#include "app/support/json_args.h"

namespace zephra::app {

// The first argument's members when it is an object; otherwise an empty map. Later
// arguments are ignored.
Json normalizeBridgeArgs(const Json& argumentList);

// A whole number: integers as they are, numbers without a fractional part, and text
// holding a decimal or "0x" hexadecimal integer (whitespace and one sign allowed).
std::optional<std::int64_t> _asInt(const Json& value);
// A boolean, or the text "true"/"false" in any case with whitespace around.
std::optional<bool> _asBool(const Json& value);

// {"ok": false, "error": message}
Json _err(const std::string& message);

}  // namespace zephra::app
