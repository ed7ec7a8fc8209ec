#pragma once
// Where the MCP clients keep their files: the few environment values that decide it.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zephra::app::mcp {

enum class ConfigOs { windows, linux };

// Environment entries as (name, value) pairs, in the order the process block holds them.
using EnvironmentVariables = std::vector<std::pair<std::string, std::string>>;

struct ConfigEnv {
    ConfigOs os = ConfigOs::linux;
    std::string home;                        // never absent; empty when nothing names it
    std::optional<std::string> appData;      // windows: APPDATA
    std::optional<std::string> userProfile;  // windows: USERPROFILE
    std::optional<std::string> configHome;   // linux: XDG_CONFIG_HOME, absent when unset or not absolute

    // The running program's environment (Linux rules). Reads HOME and XDG_CONFIG_HOME only.
    static ConfigEnv current();

    // USERPROFILE, else HOMEPATH, else empty; names compared without regard to case.
    static ConfigEnv fromWindowsVariables(const EnvironmentVariables& variables);
    // HOME (empty when unset or not absolute) and XDG_CONFIG_HOME (absent when unset or not
    // absolute); names compared exactly.
    static ConfigEnv fromLinuxVariables(const EnvironmentVariables& variables);

    std::string effectiveHome() const;

    // Joins with the platform separator; empty parts are skipped, one leading separator of
    // a part is dropped, nothing else is normalised.
    std::string join(const std::vector<std::string_view>& parts) const;
};

}  // namespace zephra::app::mcp
