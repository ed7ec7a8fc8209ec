#include "app/mcp_config/config_targets.h"

namespace zephra::app::mcp {
namespace {

nlohmann::ordered_json claudeCodeEntry(const std::string& token, const std::string& url) {
    nlohmann::ordered_json entry;
    entry["type"] = "http";
    entry["url"] = url;
    entry["headers"]["Authorization"] = "Bearer " + token;
    return entry;
}

nlohmann::ordered_json claudeDesktopEntry(const std::string& token, const std::string& url) {
    nlohmann::ordered_json entry;
    entry["command"] = "npx";
    entry["args"] = nlohmann::ordered_json::array({"-y", "mcp-remote", url, "--header", "Authorization:Bearer " + token});
    return entry;
}

std::string claudeDesktopFolder(const ConfigEnv& env) {
    if (env.os == ConfigOs::windows) return env.join({env.appData.value_or(""), "Claude"});
    const std::string configHome = env.configHome.value_or(env.join({env.home, ".config"}));
    return env.join({configHome, "Claude"});
}

}  // namespace

ConfigTargets getConfigTargets(const ConfigEnv& env) {
    const std::string home = env.effectiveHome();
    const std::string claudeFolder = claudeDesktopFolder(env);
    return ConfigTargets{
        .claudeCode = {"Claude Code", env.join({home, ".claude.json"}), home, claudeCodeEntry},
        .claudeDesktop = {"Claude Desktop", env.join({claudeFolder, "claude_desktop_config.json"}), claudeFolder,
                          claudeDesktopEntry},
    };
}

}  // namespace zephra::app::mcp
