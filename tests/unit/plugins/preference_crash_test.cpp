// A process killed while it writes the preference store leaves the file whole: a JSON
// object holding either the value before or the value after, and the other keys kept.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/temp_dir.h"
#include "tests/unit/plugins/preference_churn_values.h"

namespace {

using zephra::testing::TempDir;

// The helper with its stdout on a pipe; its pid, or -1.
pid_t startChurn(const std::vector<std::string>& arguments, int& announcements) {
    int ends[2];
    if (::pipe(ends) != 0) return -1;
    std::vector<std::string> copy = arguments;
    std::vector<char*> argv;
    for (auto& argument : copy) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    announcements = ends[0];
    return pid;
}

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

TEST(PreferenceCrash, KilledWhileWritingLeavesOldOrNewContent) {
    TempDir dir;
    const std::string path = dir.file("zephra-ai/preferences.json");
    std::filesystem::create_directories(dir.file("zephra-ai"));
    const std::string first = preferenceChurnValue(0);
    const std::string second = preferenceChurnValue(1);
    std::ofstream(path) << nlohmann::json{{"other.key", 7}, {"zephra.server_base_url", first}}.dump();

    std::mt19937 random(23);
    std::uniform_int_distribution<int> whichWrite(1, 4);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int announcements = -1;
        const pid_t helper = startChurn({ZEPHRA_PREFERENCE_CHURN_HELPER, path}, announcements);
        ASSERT_GT(helper, 0);
        const bool writing = awaitWrite(announcements, whichWrite(random));
        ::kill(helper, SIGKILL);
        ::close(announcements);
        int status = 0;
        ::waitpid(helper, &status, 0);
        ASSERT_TRUE(writing) << "the helper stopped announcing its writes";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the helper stopped by itself: " << status;

        std::stringstream text;
        text << std::ifstream(path).rdbuf();
        const auto stored = nlohmann::json::parse(text.str(), nullptr, false);
        ASSERT_TRUE(stored.is_object()) << "the file is not whole: " << text.str().size() << " bytes";
        EXPECT_EQ(stored.value("other.key", 0), 7);
        const std::string value = stored.value("zephra.server_base_url", "");
        ASSERT_TRUE(value == first || value == second);
        // A killed write may leave its temporary file; it never takes the file's place.
        for (const auto& entry : std::filesystem::directory_iterator(dir.file("zephra-ai"))) {
            if (entry.path() != path) std::filesystem::remove(entry.path());
        }
    }
}

}  // namespace
