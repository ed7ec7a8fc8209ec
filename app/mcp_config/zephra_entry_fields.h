#pragma once
// The URL and token found in a "zephra" entry, whether this program or a person wrote it.
#include <optional>
#include <string>
#include <string_view>

#include "app/mcp_config/json_tape.h"

namespace zephra::app::mcp {

// A non-empty "url", else the first "args" text that starts with "http".
std::optional<std::string> entryUrl(const JsonTape& tape, JsonTape::Index entry);

// From headers.Authorization ("Bearer <token>"), else from the first "args" text of the form
// "<header>:… Bearer <token>".
std::optional<std::string> entryToken(const JsonTape& tape, JsonTape::Index entry);

// The first 12 characters.
std::string tokenPrefix(std::string_view token);

}  // namespace zephra::app::mcp
