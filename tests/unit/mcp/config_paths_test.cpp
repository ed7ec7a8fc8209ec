/*
 * Checks how the config targets are built from environment variables on Windows and Linux. Also
 * checks how path parts are joined, the JSON entries written for the two clients, and how the
 * server URL is derived from a base URL. Each test is table-driven, except the one that reads the
 * real process environment. That test saves and restores HOME and XDG_CONFIG_HOME around its
 * reading.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/mcp_config/config_env.h"
#include "app/mcp_config/config_targets.h"
#include "app/mcp/mcp_url.h"
#include "app/settings/build_settings.h"

namespace zephra::app::mcp {
namespace {

// The separator follows the OS. A trailing separator on one part and a leading one on the next
// collapse into one. Only one separator is dropped, so "\\\\x" keeps a double. Empty parts are
// skipped, and nothing is normalised or restarted at an absolute part.
TEST(ConfigEnvJoin, WindowsAndLinuxSeparators) {
    struct Case {
        ConfigOs os;
        std::vector<std::string_view> parts;
        const char* expected;
    } cases[] = {
        {ConfigOs::windows, {"C:\\Users\\ann", ".claude.json"}, "C:\\Users\\ann\\.claude.json"},
        {ConfigOs::windows, {"C:\\Users\\ann\\", "\\.claude.json"}, "C:\\Users\\ann\\.claude.json"},
        {ConfigOs::windows, {"C:\\Users\\ann\\", "\\\\x"}, "C:\\Users\\ann\\\\x"},  // only one dropped
        {ConfigOs::windows, {"", "Claude", "", "claude_desktop_config.json"}, "Claude\\claude_desktop_config.json"},
        {ConfigOs::windows, {"\\\\server\\share", "a"}, "\\\\server\\share\\a"},
        {ConfigOs::windows, {"a/b", "..", "c"}, "a/b\\..\\c"},  // nothing normalised
        {ConfigOs::windows, {"a", "C:\\abs"}, "a\\C:\\abs"},    // no restart at an absolute part
        {ConfigOs::windows, {"", ""}, ""},
        {ConfigOs::linux, {"/home/ann", ".claude.json"}, "/home/ann/.claude.json"},
        {ConfigOs::linux, {"/home/ann/", "/.config"}, "/home/ann/.config"},
        {ConfigOs::linux, {"/", "etc"}, "/etc"},
        {ConfigOs::linux, {"", ".claude.json"}, ".claude.json"},
        {ConfigOs::linux, {"a\\b", "c"}, "a\\b/c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Only os is set on a default ConfigEnv, so os alone decides the separator.
        ConfigEnv env;
        env.os = c.os;
        EXPECT_EQ(env.join(c.parts), c.expected);
    }
}

// USERPROFILE wins over HOMEPATH, and names match in any case. A trailing separator on APPDATA
// collapses. With nothing set, the paths are relative and the code dir is empty. Linux variables
// are ignored.
TEST(ConfigTargets, WindowsEnvironmentRules) {
    struct Case {
        const char* name;
        EnvironmentVariables variables;
        const char* codePath;
        const char* codeDir;
        const char* desktopPath;
        const char* desktopDir;
    } cases[] = {
        {"user profile and app data",
         {{"USERPROFILE", "C:\\Users\\ann"}, {"HOMEPATH", "\\Users\\other"}, {"APPDATA", "C:\\Users\\ann\\AppData\\Roaming"}},
         "C:\\Users\\ann\\.claude.json", "C:\\Users\\ann",
         "C:\\Users\\ann\\AppData\\Roaming\\Claude\\claude_desktop_config.json", "C:\\Users\\ann\\AppData\\Roaming\\Claude"},
        {"names in any case", {{"UserProfile", "C:\\U"}, {"appdata", "D:\\R\\"}},
         "C:\\U\\.claude.json", "C:\\U", "D:\\R\\Claude\\claude_desktop_config.json", "D:\\R\\Claude"},
        {"home path without drive", {{"HOMEPATH", "\\Users\\bob"}},
         "\\Users\\bob\\.claude.json", "\\Users\\bob", "Claude\\claude_desktop_config.json", "Claude"},
        {"nothing set", {}, ".claude.json", "", "Claude\\claude_desktop_config.json", "Claude"},
        {"other variables ignored", {{"HOME", "/home/x"}, {"XDG_CONFIG_HOME", "/x"}},
         ".claude.json", "", "Claude\\claude_desktop_config.json", "Claude"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ConfigEnv env = ConfigEnv::fromWindowsVariables(c.variables);
        EXPECT_EQ(env.os, ConfigOs::windows);
        const ConfigTargets targets = getConfigTargets(env);
        EXPECT_EQ(targets.claudeCode.path, c.codePath);
        EXPECT_EQ(targets.claudeCode.dir, c.codeDir);
        EXPECT_EQ(targets.claudeDesktop.path, c.desktopPath);
        EXPECT_EQ(targets.claudeDesktop.dir, c.desktopDir);
    }
}

// HOME gives the code path. XDG_CONFIG_HOME replaces HOME/.config for the desktop path, unless it
// is empty or relative. A relative HOME counts as unset, which gives a bare ".claude.json", yet an
// absolute XDG_CONFIG_HOME is still used. Names are case-sensitive.
TEST(ConfigTargets, LinuxEnvironmentRules) {
    struct Case {
        const char* name;
        EnvironmentVariables variables;
        const char* codePath;
        const char* codeDir;
        const char* desktopPath;
        const char* desktopDir;
    } cases[] = {
        {"home only", {{"HOME", "/home/ann"}}, "/home/ann/.claude.json", "/home/ann",
         "/home/ann/.config/Claude/claude_desktop_config.json", "/home/ann/.config/Claude"},
        {"config home set", {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg/"}}, "/home/ann/.claude.json",
         "/home/ann", "/cfg/Claude/claude_desktop_config.json", "/cfg/Claude"},
        {"empty config home counts as unset", {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", ""}},
         "/home/ann/.claude.json", "/home/ann", "/home/ann/.config/Claude/claude_desktop_config.json",
         "/home/ann/.config/Claude"},
        {"names are case-sensitive", {{"home", "/home/ann"}, {"USERPROFILE", "/u"}}, ".claude.json", "",
         ".config/Claude/claude_desktop_config.json", ".config/Claude"},
        // Relative values would name folders under the working directory: ignored.
        {"relative config home is ignored", {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "cfg"}}, "/home/ann/.claude.json",
         "/home/ann", "/home/ann/.config/Claude/claude_desktop_config.json", "/home/ann/.config/Claude"},
        {"relative home is none", {{"HOME", "ann"}, {"XDG_CONFIG_HOME", "/cfg"}}, ".claude.json", "",
         "/cfg/Claude/claude_desktop_config.json", "/cfg/Claude"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ConfigTargets targets = getConfigTargets(ConfigEnv::fromLinuxVariables(c.variables));
        EXPECT_EQ(targets.claudeCode.path, c.codePath);
        EXPECT_EQ(targets.claudeCode.dir, c.codeDir);
        EXPECT_EQ(targets.claudeDesktop.path, c.desktopPath);
        EXPECT_EQ(targets.claudeDesktop.dir, c.desktopDir);
    }
}

// current() must capture HOME when it is called: changing HOME afterwards leaves the targets as
// "/home/first".
TEST(ConfigTargets, ProcessEnvironmentIsReadOnce) {
    const auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto home = saved("HOME");
    const auto configHome = saved("XDG_CONFIG_HOME");
    ::setenv("HOME", "/home/first", 1);
    ::unsetenv("XDG_CONFIG_HOME");
    const ConfigTargets targets = getConfigTargets(ConfigEnv::current());
    ::setenv("HOME", "/home/second", 1);
    // The environment is restored before the checks. XDG_CONFIG_HOME is set back only if it had a
    // value before.
    home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
    if (configHome) ::setenv("XDG_CONFIG_HOME", configHome->c_str(), 1);
    EXPECT_EQ(targets.claudeCode.path, "/home/first/.claude.json");
    EXPECT_EQ(targets.claudeDesktop.path, "/home/first/.config/Claude/claude_desktop_config.json");
}

// The token is not trimmed or escaped. "Bearer " plus " t\"k " gives two spaces, and JSON escapes
// only the quote on output.
TEST(ConfigTargets, EntriesHaveTheClientsShapes) {
    const ConfigTargets targets = getConfigTargets(ConfigEnv::fromLinuxVariables({{"HOME", "/h"}}));
    EXPECT_EQ(targets.claudeCode.name, "Claude Code");
    EXPECT_EQ(targets.claudeDesktop.name, "Claude Desktop");
    // The token goes in unchanged, spaces and quotes included.
    EXPECT_EQ(targets.claudeCode.buildEntry(" t\"k ", "https://x/mcp").dump(),
              R"({"type":"http","url":"https://x/mcp","headers":{"Authorization":"Bearer  t\"k "}})");
    EXPECT_EQ(targets.claudeDesktop.buildEntry(" t\"k ", "https://x/mcp").dump(),
              R"({"command":"npx","args":["-y","mcp-remote","https://x/mcp","--header","Authorization:Bearer  t\"k "]})");
}

TEST(DeriveMcpUrl, Cases) {
    const std::string local = std::string(settings::localDevelopmentBaseUrl) + "/mcp";
    struct Case {
        std::optional<std::string_view> base;
        std::string expected;
    } cases[] = {
        {"https://app.zephra.ai", "https://app.zephra.ai/mcp"},
        {"https://app.zephra.ai/api", "https://app.zephra.ai/mcp"},
        {"https://app.zephra.ai/api/", "https://app.zephra.ai/mcp"},
        {"https://app.zephra.ai/", "https://app.zephra.ai//mcp"},
        {"https://app.zephra.ai/api/v1", "https://app.zephra.ai/api/v1/mcp"},
        {"https://app.zephra.ai/api/api", "https://app.zephra.ai/api/mcp"},
        {"https://app.zephra.ai/API", "https://app.zephra.ai/API/mcp"},
        {"https://app.zephra.ai/api//", "https://app.zephra.ai/api///mcp"},
        {"http://localhost:3000/api", "http://localhost:3000/mcp"},
        {"HTTPS://app.zephra.ai", local},
        {" https://app.zephra.ai", local},
        {"ftp://files", local},
        {"httpx://app.zephra.ai/api", local},
        {"http-app.zephra.ai", local},
        {"", local},
        {std::nullopt, local},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base.value_or("(nothing)"));
        EXPECT_EQ(deriveMcpUrl(c.base), c.expected);
    }
    // The install base drops the trailing "/api/" and leaves the bare origin.
    EXPECT_EQ(deriveInstallBase("https://a.b/api/"), "https://a.b");
}

}  // namespace
}  // namespace zephra::app::mcp
