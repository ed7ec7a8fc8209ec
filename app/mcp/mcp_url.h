#pragma once
// The MCP server URL derived from the server base URL a page sends.
#include <optional>
#include <string>
#include <string_view>

namespace zephra::app::mcp {

// An "http…" base without one trailing "/api" or "/api/"; anything else gives the local
// development server's base.
std::string deriveInstallBase(std::optional<std::string_view> serverBase);

std::string deriveMcpUrl(std::optional<std::string_view> serverBase);

}  // namespace zephra::app::mcp
