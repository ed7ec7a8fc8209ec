#pragma once
// Installs, removes and inspects the "zephra" MCP server entry of Claude Code and Claude
// Desktop. The environment is read once, when the installer is made.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/mcp_config/config_env.h"
#include "app/mcp_config/config_fs.h"
#include "app/mcp_config/config_targets.h"
#include "app/mcp_config/config_write_result.h"
#include "app/mcp_config/config_writer.h"
#include "app/mcp_config/mcp_entry_status.h"
#include "app/mcp/mcp_target.h"

namespace zephra::app::mcp {

class McpInstaller {
public:
    // The program's environment and the local file system.
    McpInstaller();
    McpInstaller(const ConfigEnv& env, std::shared_ptr<ConfigFs> fs);

    // Never throws.
    McpEntryStatus status(McpTarget target, std::optional<std::string_view> serverBase) const;

    // Throw ConfigFileError when a file cannot be read or written (see ConfigWriter).
    ConfigWriteResult install(McpTarget target, bool force, std::optional<std::string_view> serverBase,
                              const std::string& token);
    ConfigWriteResult remove(McpTarget target, bool force);

    const ConfigTarget& configTarget(McpTarget target) const;

private:
    ConfigTargets targets_;
    ConfigWriter writer_;
};

}  // namespace zephra::app::mcp
