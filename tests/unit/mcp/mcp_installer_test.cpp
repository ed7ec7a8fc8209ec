#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/mcp_config/local_config_fs.h"
#include "app/mcp/mcp_installer.h"
#include "app/settings/build_settings.h"
#include "temp_folder.h"

namespace zephra::app::mcp {
namespace {

using testing::readFile;
using testing::TempFolder;

TEST(McpTargetParse, AcceptedNames) {
    struct Case {
        std::optional<std::string_view> text;
        std::optional<McpTarget> expected;
    } cases[] = {
        {std::nullopt, McpTarget::claudeCode},
        {"", McpTarget::claudeCode},
        {" \t\n", McpTarget::claudeCode},
        {"claudecode", McpTarget::claudeCode},
        {"Claude-Code", McpTarget::claudeCode},
        {"CLAUDE_CODE", McpTarget::claudeCode},
        {" code ", McpTarget::claudeCode},
        {"\u00a0Claude-Desktop ", McpTarget::claudeDesktop},  // Unicode spaces are trimmed too
        {"claudedesktop", McpTarget::claudeDesktop},
        {"claude_desktop", McpTarget::claudeDesktop},
        {"Desktop", McpTarget::claudeDesktop},
        {"claude code", std::nullopt},
        {"claude", std::nullopt},
        {"vscode", std::nullopt},
        {std::string_view("code\0x", 6), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.value_or("(nothing)")));
        EXPECT_EQ(parseMcpTarget(c.text), c.expected);
    }
}

TEST(McpEntryStatus, JsonAlwaysHoldsTheThreeMembersInOrder) {
    EXPECT_EQ(McpEntryStatus{}.toJson().dump(), R"({"installed":false,"urlMatches":false,"tokenPrefix":null})");
    EXPECT_EQ((McpEntryStatus{true, false, "abc"}.toJson().dump()),
              R"({"installed":true,"urlMatches":false,"tokenPrefix":"abc"})");
}

class McpInstallerTest : public ::testing::Test {
protected:
    TempFolder folder;
    McpInstaller installer{
        ConfigEnv::fromLinuxVariables({{"HOME", folder / "home"}, {"XDG_CONFIG_HOME", folder / "config"}}),
        std::make_shared<LocalConfigFs>()};
};

TEST_F(McpInstallerTest, InstallStatusAndRemoveForEachClient) {
    const std::string token = "0123456789abcdefXYZ";
    struct Case {
        McpTarget target;
        std::string name;
        std::string path;
    } cases[] = {
        {McpTarget::claudeCode, "Claude Code", folder / "home/.claude.json"},
        {McpTarget::claudeDesktop, "Claude Desktop", folder / "config/Claude/claude_desktop_config.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder / "home");
        std::filesystem::remove_all(folder / "config");
        EXPECT_EQ(installer.status(c.target, "https://app.zephra.ai"), McpEntryStatus{});

        const auto installed = installer.install(c.target, false, "https://app.zephra.ai/api/", token);
        EXPECT_EQ(installed, (ConfigWriteResult{ConfigWriteStatus::written, c.path, c.name, std::nullopt}));
        EXPECT_NE(readFile(c.path)->find("https://app.zephra.ai/mcp"), std::string::npos);

        EXPECT_EQ(installer.status(c.target, "https://app.zephra.ai"), (McpEntryStatus{true, true, "0123456789ab"}));
        EXPECT_EQ(installer.status(c.target, "https://staging.zephra.ai"), (McpEntryStatus{true, false, "0123456789ab"}));
        const McpTarget other = c.target == McpTarget::claudeCode ? McpTarget::claudeDesktop : McpTarget::claudeCode;
        EXPECT_FALSE(installer.status(other, "https://app.zephra.ai").installed);

        EXPECT_EQ(installer.remove(c.target, false),
                  (ConfigWriteResult{ConfigWriteStatus::written, c.path, c.name, c.path + ".bak"}));
        EXPECT_EQ(installer.remove(c.target, false),
                  (ConfigWriteResult{ConfigWriteStatus::noChange, c.path, c.name, std::nullopt}));
        EXPECT_EQ(installer.status(c.target, "https://app.zephra.ai"), McpEntryStatus{});
    }
}

TEST_F(McpInstallerTest, WithoutServerBaseTheLocalServerIsUsed) {
    installer.install(McpTarget::claudeCode, false, std::nullopt, "tok");
    const std::string local = std::string(settings::localDevelopmentBaseUrl) + "/mcp";
    EXPECT_NE(readFile(folder / "home/.claude.json")->find("\"url\": \"" + local + "\""), std::string::npos);
    EXPECT_TRUE(installer.status(McpTarget::claudeCode, "not a URL").urlMatches);
}

TEST_F(McpInstallerTest, FolderThatCannotBeCreatedRaises) {
    testing::writeFile(folder / "config", "a file where the folder should be");
    EXPECT_THROW(installer.install(McpTarget::claudeDesktop, false, std::nullopt, "tok"), ConfigFileError);
    EXPECT_EQ(installer.status(McpTarget::claudeDesktop, std::nullopt), McpEntryStatus{});
}

// A relative HOME must not put the token into a file under the working directory.
TEST(McpInstaller, WithoutAnAbsoluteHomeNothingIsWrittenAnywhere) {
    TempFolder folder;
    const auto saved = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    McpInstaller installer(ConfigEnv::fromLinuxVariables({{"HOME", "relative"}, {"XDG_CONFIG_HOME", "cfg"}}),
                           std::make_shared<LocalConfigFs>());
    for (McpTarget target : {McpTarget::claudeCode, McpTarget::claudeDesktop}) {
        try {
            installer.install(target, false, std::nullopt, "tok");
            ADD_FAILURE() << "installed without a home folder";
        } catch (const ConfigFileError& error) {
            EXPECT_NE(std::string(error.what()).find("HOME is unset or not an absolute path"), std::string::npos) << error.what();
        }
        EXPECT_THROW(installer.remove(target, false), ConfigFileError);
        EXPECT_EQ(installer.status(target, std::nullopt), McpEntryStatus{});
    }
    std::filesystem::current_path(saved);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(McpInstaller, ReadsTheEnvironmentWhenMade) {
    TempFolder folder;
    const char* savedHome = std::getenv("HOME");
    const std::optional<std::string> home = savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
    ::setenv("HOME", (folder / "first").c_str(), 1);
    McpInstaller installer;
    ::setenv("HOME", (folder / "second").c_str(), 1);
    installer.install(McpTarget::claudeCode, false, std::nullopt, "tok");
    home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");

    EXPECT_TRUE(std::filesystem::exists(folder / "first/.claude.json"));
    EXPECT_FALSE(std::filesystem::exists(folder / "second"));
}

}  // namespace
}  // namespace zephra::app::mcp
