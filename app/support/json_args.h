#pragma once
// Reading members of the JSON objects that pages send.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace zephra::app {

using Json = nlohmann::ordered_json;

// The member as text; any other JSON type counts as absent.
std::optional<std::string> textArg(const Json& args, const char* key);

}  // namespace zephra::app
