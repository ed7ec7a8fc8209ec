#pragma once
// Which client's file a bridge call means.
#include <optional>
#include <string_view>

namespace zephra::app::mcp {

enum class McpTarget { claudeCode, claudeDesktop };

// Nothing or blank text means Claude Code; names are trimmed and compared in lower case.
// Answers nothing for a name that selects no client.
std::optional<McpTarget> parseMcpTarget(std::optional<std::string_view> text);

}  // namespace zephra::app::mcp
