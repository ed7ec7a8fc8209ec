#include "app/mcp/mcp_installer.h"

#include "app/mcp_config/local_config_fs.h"
#include "app/mcp/mcp_url.h"

namespace zephra::app::mcp {

McpInstaller::McpInstaller() : McpInstaller(ConfigEnv::current(), std::make_shared<LocalConfigFs>()) {}

McpInstaller::McpInstaller(const ConfigEnv& env, std::shared_ptr<ConfigFs> fs)
    : targets_(getConfigTargets(env)), writer_(std::move(fs)) {}

McpEntryStatus McpInstaller::status(McpTarget target, std::optional<std::string_view> serverBase) const {
    return writer_.readZephraStatus(configTarget(target), deriveMcpUrl(serverBase));
}

ConfigWriteResult McpInstaller::install(McpTarget target, bool force, std::optional<std::string_view> serverBase,
                                        const std::string& token) {
    return writer_.writeZephraEntry(configTarget(target), force, deriveMcpUrl(serverBase), token);
}

ConfigWriteResult McpInstaller::remove(McpTarget target, bool force) {
    return writer_.removeZephraEntry(configTarget(target), force);
}

const ConfigTarget& McpInstaller::configTarget(McpTarget target) const {
    return target == McpTarget::claudeDesktop ? targets_.claudeDesktop : targets_.claudeCode;
}

}  // namespace zephra::app::mcp
