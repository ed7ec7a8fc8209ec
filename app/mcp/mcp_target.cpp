#include "app/mcp/mcp_target.h"

#include <glib.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "app/support/text.h"

namespace zephra::app::mcp {
namespace {

std::string lowerCase(const std::string& text) {
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return text;
    const std::unique_ptr<gchar, decltype(&g_free)> lowered(g_utf8_strdown(text.data(), static_cast<gssize>(text.size())),
                                                           g_free);
    return lowered.get();
}

constexpr std::array<std::pair<std::string_view, McpTarget>, 8> acceptedNames{{
    {"claudecode", McpTarget::claudeCode},
    {"claude-code", McpTarget::claudeCode},
    {"claude_code", McpTarget::claudeCode},
    {"code", McpTarget::claudeCode},
    {"claudedesktop", McpTarget::claudeDesktop},
    {"claude-desktop", McpTarget::claudeDesktop},
    {"claude_desktop", McpTarget::claudeDesktop},
    {"desktop", McpTarget::claudeDesktop},
}};

}  // namespace

std::optional<McpTarget> parseMcpTarget(std::optional<std::string_view> text) {
    if (!text) return McpTarget::claudeCode;
    const std::string name = lowerCase(trimWhitespace(*text));
    if (name.empty()) return McpTarget::claudeCode;
    for (const auto& [accepted, target] : acceptedNames) {
        if (name == accepted) return target;
    }
    return std::nullopt;
}

}  // namespace zephra::app::mcp
