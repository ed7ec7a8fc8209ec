#include "app/mcp/mcp_installer.h"

#include "app/mcp_config/local_config_fs.h"
#include "app/mcp/mcp_url.h"

namespace zephra::app::mcp {

McpInstaller::McpInstaller() : McpInstaller(ConfigEnv::current(), std::make_shared<LocalConfigFs>()) {}

McpInstaller::McpInstaller(const ConfigEnv& env, std::shared_ptr<ConfigFs> fs)
    : targets_(getConfigTargets(env)), writer_(std::move(fs)) {}

namespace {

// Only absolute HOME and XDG_CONFIG_HOME values name files (ConfigEnv), so a target path
// that is not absolute means there was no usable home folder.
bool usable(const ConfigTarget& target) { return target.path.starts_with('/'); }

const ConfigTarget& requireUsable(const ConfigTarget& target) {
    if (!usable(target)) {
        throw ConfigFileError("no " + target.name + " config folder: HOME is unset or not an absolute path");
    }
    return target;
}

}  // namespace

McpEntryStatus McpInstaller::status(McpTarget target, std::optional<std::string_view> serverBase) const {
    const ConfigTarget& config = configTarget(target);
    if (!usable(config)) return {};
    return writer_.readZephraStatus(config, deriveMcpUrl(serverBase));
}

ConfigWriteResult McpInstaller::install(McpTarget target, bool force, std::optional<std::string_view> serverBase,
                                        const std::string& token) {
    return writer_.writeZephraEntry(requireUsable(configTarget(target)), force, deriveMcpUrl(serverBase), token);
}

ConfigWriteResult McpInstaller::remove(McpTarget target, bool force) {
    return writer_.removeZephraEntry(requireUsable(configTarget(target)), force);
}

const ConfigTarget& McpInstaller::configTarget(McpTarget target) const {
    return target == McpTarget::claudeDesktop ? targets_.claudeDesktop : targets_.claudeCode;
}

}  // namespace zephra::app::mcp
