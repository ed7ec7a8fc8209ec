#include "plugins/preferences/preference_store.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace zephra::plugins {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;
namespace fs = std::filesystem;

TEST(PreferenceStore, ReadsWritesAndKeepsOtherKeys) {
    TempDir dir;
    const auto path = dir.file("zephra-ai/preferences.json");
    EXPECT_FALSE(PreferenceStore::open(path).getString("k"));  // no file: empty

    writeFile(path, R"({"other": [1, 2], "k": "v"})");
    auto store = PreferenceStore::open(path);
    EXPECT_EQ(store.getString("k"), "v");
    store.setString("k", "w");
    store.setString("new", "x");
    auto again = PreferenceStore::open(path);
    EXPECT_EQ(again.getString("k"), "w");
    EXPECT_EQ(again.getString("new"), "x");
    EXPECT_NE(readFile(path).find("\"other\""), std::string::npos);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// The application and the update engine each hold a store on the same file: neither may
// write back the other's keys as they were when it opened.
TEST(PreferenceStore, TwoStoresOnOneFileKeepEachOthersLaterChanges) {
    TempDir dir;
    const auto path = dir.file("preferences.json");
    writeFile(path, R"({"app": "a1", "engine": "e1"})");
    auto app = PreferenceStore::open(path);
    auto engine = PreferenceStore::open(path);
    engine.setString("engine", "e2");
    app.setValue("zoom", 1.2);
    engine.setValue("skipped", "2.0");
    app.setString("app", "a2");
    auto file = PreferenceStore::open(path);
    EXPECT_EQ(file.getString("app"), "a2");
    EXPECT_EQ(file.getString("engine"), "e2");
    EXPECT_EQ(file.getValue("zoom"), nlohmann::ordered_json(1.2));
    EXPECT_EQ(file.getString("skipped"), "2.0");
}

TEST(PreferenceStore, RefusesWhatItCannotRead) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* content;
    } cases[] = {{"not json", "{oops"}, {"a list", "[1]"}, {"empty file", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.file("p.json"), c.content);
        EXPECT_THROW(PreferenceStore::open(dir.file("p.json")), PreferenceStoreError);
    }
    fs::create_directories(dir.file("folder.json"));
    EXPECT_THROW(PreferenceStore::open(dir.file("folder.json")), PreferenceStoreError);

    writeFile(dir.file("typed.json"), R"({"k": 5})");
    EXPECT_THROW(PreferenceStore::open(dir.file("typed.json")).getString("k"), PreferenceStoreError);
}

TEST(PreferenceStore, WriteReplacesTheFileBehindASymlink) {
    TempDir dir;
    writeFile(dir.file("dotfiles/preferences.json"), "{}");
    fs::create_directories(dir.file("config/zephra-ai"));
    const auto link = dir.file("config/zephra-ai/preferences.json");
    fs::create_symlink(dir.file("dotfiles/preferences.json"), link);
    auto store = PreferenceStore::open(link);
    store.setString("k", "v");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(PreferenceStore::open(dir.file("dotfiles/preferences.json")).getString("k"), "v");
}

TEST(PreferenceStore, FailedWriteThrowsAndLeavesNoTemporaryFile) {
    TempDir dir;
    writeFile(dir.file("blocker"), "a file where a folder should be");
    auto store = PreferenceStore::empty(dir.file("blocker/preferences.json"));
    EXPECT_THROW(store.setString("k", "v"), PreferenceStoreError);
    EXPECT_EQ(store.getString("k"), "v");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// Another local user may create names in a shared or group-writable configuration folder:
// a link waiting at the name the old writer always used (".tmp-<pid>") must not be written
// through, nor become the store.
TEST(PreferenceStore, WriteNeverGoesThroughALinkPlantedBesideTheFile) {
    TempDir dir;
    const auto path = dir.file("zephra-ai/preferences.json");
    writeFile(path, R"({"other.key":7})");
    writeFile(dir.file("victim"), "not to be touched");
    fs::create_symlink(dir.file("victim"), path + ".tmp-" + std::to_string(::getpid()));
    fs::create_symlink(dir.file("nowhere"), path + ".tmp-" + std::to_string(::getpid() + 1));

    auto store = PreferenceStore::open(path);
    store.setString("k", "v");
    EXPECT_EQ(readFile(dir.file("victim")), "not to be touched");
    EXPECT_FALSE(fs::exists(dir.file("nowhere")));
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(PreferenceStore::open(path).getString("k"), "v");
    EXPECT_EQ((fs::status(path).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);
}

// The system calls of one write, as strace sees them: the rename is made durable by
// syncing the folder after it.
TEST(PreferenceStore, WriteSyncsTheFolderAfterTheRename) {
    TempDir dir;
    const auto folder = dir.file("zephra-ai");
    const auto path = folder + "/preferences.json";
    const auto trace = dir.file("trace.txt");
    // LeakSanitizer cannot run under ptrace; the sanitizer build would fail the helper's exit.
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" strace -qq -e trace=openat,fsync,rename -o '" + trace + "' '" +
                                ZEPHRA_PREFERENCE_CHURN_HELPER + "' '" + path + "' 1 >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::istringstream lines(readFile(trace));
    bool renamed = false;
    std::string folderFd;
    bool synced = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("rename(") && line.find(", \"" + path + "\") = 0") != std::string::npos) renamed = true;
        if (renamed && line.starts_with("openat(") && line.find("\"" + folder + "\"") != std::string::npos &&
            line.find("O_DIRECTORY") != std::string::npos) {
            folderFd = line.substr(line.rfind("= ") + 2);
        }
        if (!folderFd.empty() && line.starts_with("fsync(" + folderFd + ")") && line.ends_with("= 0")) synced = true;
    }
    EXPECT_TRUE(renamed) << readFile(trace);
    EXPECT_TRUE(synced) << "the folder was not synced after the rename:\n" << readFile(trace);
}

}  // namespace
}  // namespace zephra::plugins
