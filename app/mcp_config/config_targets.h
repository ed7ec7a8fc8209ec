#pragma once
// The configuration files of the two MCP clients and the "zephra" entry each expects.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/mcp_config/config_env.h"

namespace zephra::app::mcp {

struct ConfigTarget {
    std::string name;  // "Claude Code" or "Claude Desktop", shown in answers
    std::string path;  // the client's JSON configuration file
    std::string dir;   // the folder that must exist before the file is written
    std::function<nlohmann::ordered_json(const std::string& token, const std::string& url)> buildEntry;
};

struct ConfigTargets {
    ConfigTarget claudeCode;
    ConfigTarget claudeDesktop;
};

ConfigTargets getConfigTargets(const ConfigEnv& env);

}  // namespace zephra::app::mcp
