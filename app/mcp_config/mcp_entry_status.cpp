/*
 * Serializes an entry status as an ordered JSON object, writing null for a missing token prefix.
 */
#include "app/mcp_config/mcp_entry_status.h"

namespace zephra::app::mcp {

nlohmann::ordered_json McpEntryStatus::toJson() const {
    nlohmann::ordered_json json;
    json["installed"] = installed;
    json["urlMatches"] = urlMatches;
    json["tokenPrefix"] = tokenPrefix ? nlohmann::ordered_json(*tokenPrefix) : nlohmann::ordered_json(nullptr);
    return json;
}

}  // namespace zephra::app::mcp
