// A process killed at any moment of an install or remove leaves the configuration file and
// its backup whole: each holds either the content before or the content after.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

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

// The churning helper with its stdout on a pipe; -1 when it could not start.
pid_t startAnnouncingHelper(const std::string& home, int& announcements) {
    int ends[2];
    if (::pipe(ends) != 0) return -1;
    auto arguments = testing::helperArguments(ZEPHRA_MCP_CONFIG_HELPER, "churn", home);
    auto argv = testing::argvOf(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    pid_t pid = -1;
    if (::posix_spawn(&pid, ZEPHRA_MCP_CONFIG_HELPER, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    announcements = ends[0];
    return pid;
}

// Reads announcements until the n-th "writing"; false when the helper ended first.
bool awaitWrite(int announcements, int n) {
    std::string line;
    char c;
    while (n > 0 && ::read(announcements, &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line == "writing") --n;
        line.clear();
    }
    return n == 0;
}

TEST(ConfigCrash, KilledWhileWritingLeavesOldOrNewContent) {
    TempFolder folder;
    const std::string home = folder / "home";
    const std::string path = home + "/.claude.json";
    writeFile(path, largeConfig());

    // The two forms the file can take once the helper has written it.
    McpInstaller installer(ConfigEnv::fromLinuxVariables({{"HOME", home}}), std::make_shared<LocalConfigFs>());
    installer.install(McpTarget::claudeCode, false, testing::helperServerBase, testing::helperToken);
    const std::string installed = *readFile(path);
    installer.remove(McpTarget::claudeCode, false);
    const std::string removed = *readFile(path);
    ASSERT_NE(installed, removed);

    // Each round kills the helper as one of its first writes begins: the file's or the
    // backup's, of an install or of a remove.
    std::mt19937 random(17);
    std::uniform_int_distribution<int> whichWrite(1, 6);
    int sawInstalled = 0, sawRemoved = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int announcements = -1;
        const pid_t helper = startAnnouncingHelper(home, announcements);
        ASSERT_GT(helper, 0);
        const bool writing = awaitWrite(announcements, whichWrite(random));
        ::kill(helper, SIGKILL);
        ::close(announcements);
        int status = 0;
        ::waitpid(helper, &status, 0);
        ASSERT_TRUE(writing) << "the helper stopped announcing its writes";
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
    // Kills inside installs and inside removes both happened.
    EXPECT_GT(sawInstalled, 0);
    EXPECT_GT(sawRemoved, 0);
}

}  // namespace
}  // namespace zephra::app::mcp
