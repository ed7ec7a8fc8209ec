#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace zephra::app::mcp {

struct McpEntryStatus {
    bool installed = false;                 // the file has a "zephra" entry that is an object
    bool urlMatches = false;                // its URL equals the expected one exactly
    std::optional<std::string> tokenPrefix;  // the first 12 characters of its token

    // installed, urlMatches, tokenPrefix (null when absent), in that order.
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const McpEntryStatus&, const McpEntryStatus&) = default;
};

}  // namespace zephra::app::mcp
