#include "app/mcp_config/config_env.h"

#include <cstdlib>

#include "app/support/text.h"

namespace zephra::app::mcp {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) { return asciiLowerCase(a) == asciiLowerCase(b); }

template <typename Equal>
std::optional<std::string> lookUp(const EnvironmentVariables& variables, std::string_view name, Equal equal) {
    for (const auto& [key, value] : variables) {
        if (equal(key, name)) return value;
    }
    return std::nullopt;
}

std::optional<std::string> windowsVariable(const EnvironmentVariables& variables, std::string_view name) {
    return lookUp(variables, name, equalsIgnoringCase);
}

std::optional<std::string> linuxVariable(const EnvironmentVariables& variables, std::string_view name) {
    return lookUp(variables, name, [](std::string_view a, std::string_view b) { return a == b; });
}

}  // namespace

ConfigEnv ConfigEnv::current() {
    EnvironmentVariables variables;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
        if (const char* value = std::getenv(name)) variables.emplace_back(name, value);
    }
    return fromLinuxVariables(variables);
}

ConfigEnv ConfigEnv::fromWindowsVariables(const EnvironmentVariables& variables) {
    ConfigEnv env;
    env.os = ConfigOs::windows;
    env.userProfile = windowsVariable(variables, "USERPROFILE");
    env.appData = windowsVariable(variables, "APPDATA");
    env.home = env.userProfile.value_or(windowsVariable(variables, "HOMEPATH").value_or(""));
    return env;
}

ConfigEnv ConfigEnv::fromLinuxVariables(const EnvironmentVariables& variables) {
    ConfigEnv env;
    env.os = ConfigOs::linux;
    // A relative value would name a folder under whatever the working directory is. The XDG
    // rule ignores relative values; a relative HOME is as good as none.
    const auto absolute = [](const std::optional<std::string>& path) { return path && path->starts_with('/'); };
    if (auto home = linuxVariable(variables, "HOME"); absolute(home)) env.home = std::move(*home);
    if (auto configHome = linuxVariable(variables, "XDG_CONFIG_HOME"); absolute(configHome)) {
        env.configHome = std::move(configHome);
    }
    return env;
}

std::string ConfigEnv::effectiveHome() const { return userProfile.value_or(home); }

std::string ConfigEnv::join(const std::vector<std::string_view>& parts) const {
    const char separator = os == ConfigOs::windows ? '\\' : '/';
    std::string path;
    for (std::string_view part : parts) {
        if (part.empty()) continue;
        if (!path.empty()) {
            if (path.back() != separator) path += separator;
            if (part.front() == separator) part.remove_prefix(1);
        }
        path += part;
    }
    return path;
}

}  // namespace zephra::app::mcp
