/*
 * Tests UpdateMemory, which keeps the last check time and a skipped version inside a
 * PreferenceStore that also holds the application's own keys. One test writes through the memory,
 * then changes an application key and reopens the file to see that both sets of values survive.
 * The other writes malformed values and shows that they read as never checked.
 */
#include "plugins/updater/update_memory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "plugins/preferences/preference_store.h"

namespace zephra::plugins::updater {
namespace {

namespace fs = std::filesystem;

struct UpdateMemoryTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("zephra-update-memory-" + std::to_string(getpid()));
    std::string path = (dir / "preferences.json").string();
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(UpdateMemoryTest, RemembersAcrossRunsBesideTheApplicationsOwnKeys) {
    // The application and the engine share the process's one store.
    auto application = PreferenceStore::open(path);
    application.setString("zephra.server_base_url", "https://a.example");

    UpdateMemory memory(application);
    EXPECT_FALSE(memory.lastCheck());
    EXPECT_EQ(memory.skippedVersion(), "");
    memory.setLastCheck(1'800'000'000);
    memory.setSkippedVersion("1.2.0+7");
    // Written after the memory's values, so reopening shows that neither writer overwrote the
    // other's keys.
    application.setString("zephra.server_base_url", "https://b.example");

    auto reopened = PreferenceStore::open(path);
    UpdateMemory nextRun(reopened);
    EXPECT_EQ(nextRun.lastCheck(), 1'800'000'000);
    EXPECT_EQ(nextRun.skippedVersion(), "1.2.0+7");
    EXPECT_EQ(PreferenceStore::open(path).getString("zephra.server_base_url"), "https://b.example");
}

TEST_F(UpdateMemoryTest, UnreadableValuesReadAsNeverChecked) {
    // A word, an empty string, a bare number and digits followed by a letter; even the bare number
    // 42 must not be read as a time.
    for (const char* stored : {"\"yesterday\"", "\"\"", "42", "\"17x\""}) {
        std::ofstream(path) << "{\"" << UpdateMemory::lastCheckKey << "\": " << stored << "}";
        auto store = PreferenceStore::openOrEmpty(path);
        EXPECT_FALSE(UpdateMemory(store).lastCheck()) << stored;
    }
    std::ofstream(path) << "not json";
    auto store = PreferenceStore::openOrEmpty(path);
    // A file that is not JSON at all also reads as never checked with no skipped version.
    EXPECT_FALSE(UpdateMemory(store).lastCheck());
    EXPECT_EQ(UpdateMemory(store).skippedVersion(), "");
}

}  // namespace
}  // namespace zephra::plugins::updater
