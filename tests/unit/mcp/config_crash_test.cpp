// A process killed at any moment of an install or remove leaves the configuration file and
// its backup whole: each holds either the content before or the content after.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/mcp_config/local_config_fs.h"
#include "app/mcp/mcp_installer.h"
#include "helper_process.h"
#include "temp_folder.h"

namespace zephra::app::mcp {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// Some megabytes, so that a kill often lands while a file is being written.
std::string largeConfig() {
    nlohmann::ordered_json document;
    document["numStartups"] = 3;
    for (int i = 0; i < 4000; ++i) {
        auto& project = document["projects"]["/home/user/src/project-" + std::to_string(i)];
        project["history"] = {{{"display", "fix the \"parser\" – naïve 日本語 " + std::string(400, 'x')}}};
        project["lastCost"] = i * 0.37;
        project["allowedTools"] = {"Edit", "Bash(git status)"};
    }
    document["mcpServers"]["other"] = {{"command", "node"}, {"args", {"server.js"}}};
    return document.dump();
}

TEST(ConfigCrash, KilledAtRandomMomentsLeavesOldOrNewContent) {
    TempFolder folder;
    const std::string home = folder / "home";
    const std::string path = home + "/.claude.json";
    writeFile(path, largeConfig());

    // The two forms the file can take once the helper has written it.
    McpInstaller installer(ConfigEnv::fromLinuxVariables({{"HOME", home}}), std::make_shared<LocalConfigFs>());
    const auto started = std::chrono::steady_clock::now();
    installer.install(McpTarget::claudeCode, false, testing::helperServerBase, testing::helperToken);
    const std::string installed = *readFile(path);
    installer.remove(McpTarget::claudeCode, false);
    const std::string removed = *readFile(path);
    ASSERT_NE(installed, removed);

    std::mt19937 random(std::random_device{}());
    // Kills land anywhere in the first two rounds of install and remove, however slow the
    // machine is at the moment (the helper also has to start).
    const auto cycle = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    std::uniform_int_distribution<long> delayMicroseconds(0, std::max<long>(150'000, 3 * cycle.count()));
    int sawInstalled = 0, sawRemoved = 0;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t helper = testing::startHelper(ZEPHRA_MCP_CONFIG_HELPER, "churn", home);
        ASSERT_GT(helper, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(helper, SIGKILL);
        int status = 0;
        ::waitpid(helper, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the helper stopped by itself: " << status;

        const auto config = readFile(path);
        ASSERT_TRUE(config == installed || config == removed);
        (config == installed ? sawInstalled : sawRemoved)++;
        if (const auto backup = readFile(path + ".bak")) {
            ASSERT_TRUE(backup == installed || backup == removed);
        }
        // A killed write may leave its temporary file; it never takes the file's place.
        for (const auto& entry : fs::directory_iterator(home)) {
            if (entry.path().filename().string().find(".tmp-") != std::string::npos) fs::remove(entry.path());
        }
    }
    EXPECT_GT(sawInstalled, 0);
    EXPECT_GT(sawRemoved, 0);
}

}  // namespace
}  // namespace zephra::app::mcp
