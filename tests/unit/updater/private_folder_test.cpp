/*
 * Tests makePrivateFolder and isPrivateFile. Each case in the first test lays something down at
 * the folder path (nothing, a folder of some mode, a link or a file) and then calls
 * makePrivateFolder. The folder must then either be a real directory with mode 0700, or be refused
 * with a message naming the path, with any link target's mode left alone. The second test makes
 * the folder first and checks which entries inside it count as private files.
 */
#include "plugins/updater/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace zephra::plugins::updater {
namespace {

namespace fs = std::filesystem;

struct PrivateFolderTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("zephra-private-" + std::to_string(getpid()));
    // Nested several levels deep, so the missing case also shows that parents are created.
    fs::path folder = dir / "cache/zephra-ai/updates";

    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    static void withMode(const fs::path& path, mode_t mode) {
        fs::create_directories(path);
        // chmod runs after creation because create_directories is subject to the umask; this sets
        // the exact mode the case names.
        chmod(path.c_str(), mode);
    }
    static unsigned mode(const fs::path& path) {
        struct stat info {};
        // lstat, not stat, so a link reports its own mode rather than its target's. The & 07777
        // keeps the permission, setuid, setgid and sticky bits, and 0 stands for a missing path.
        return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }
};

TEST_F(PrivateFolderTest, MakesOrNarrowsTheFolderAndRefusesWhatIsNotAFolderOfItsOwn) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> before;
        bool usable;
    };
    const fs::path elsewhere = dir / "shared";
    const Case cases[] = {
        {"missing, with its parents", [](const fs::path&) {}, true},
        {"there already, private", [](const fs::path& f) { withMode(f, 0700); }, true},
        {"there already, open to everyone", [](const fs::path& f) { withMode(f, 0777); }, true},
        {"there already, readable by the group", [](const fs::path& f) { withMode(f, 0750); }, true},
        {"a link to a folder elsewhere",
         [elsewhere](const fs::path& f) {
             fs::create_directories(elsewhere);
             // perms::all gives 0777, so a refusal that still narrowed the target would show up as
             // 0700 below.
             fs::permissions(elsewhere, fs::perms::all);
             fs::create_directories(f.parent_path());
             fs::create_directory_symlink(elsewhere, f);
         },
         false},
        {"a file",
         [](const fs::path& f) {
             fs::create_directories(f.parent_path());
             std::ofstream(f) << "x";
         },
         false},
    };
    for (const auto& c : cases) {
        // Every case starts from nothing; otherwise the previous case's folder or link would be
        // what this one finds.
        fs::remove_all(dir / "cache");
        fs::remove_all(elsewhere);
        c.before(folder);
        const auto refusal = makePrivateFolder(folder.string());
        if (c.usable) {
            EXPECT_EQ(refusal, std::nullopt) << c.name;
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder))) << c.name;
            EXPECT_EQ(mode(folder), 0700u) << c.name;
        } else {
            EXPECT_NE(refusal.value_or("").find(folder.string()), std::string::npos) << c.name << ": " << refusal.value_or("usable");
            // In the file case `elsewhere` does not exist, so mode() gives 0 and this check passes
            // on its own.
            EXPECT_NE(mode(elsewhere), 0700u) << c.name << ": the folder behind the link was changed";
        }
    }
}

TEST_F(PrivateFolderTest, APrivateFileIsARegularFileNobodyElseMayWrite) {
    ASSERT_EQ(makePrivateFolder(folder.string()), std::nullopt);
    const fs::path file = folder / "zephra-ai.deb";
    std::ofstream(file) << "package";
    // 0644 lets others read but only the owner write, which still counts as private; 0664 below
    // does not.
    chmod(file.c_str(), 0644);
    EXPECT_TRUE(isPrivateFile(file.string()));
    chmod(file.c_str(), 0664);
    EXPECT_FALSE(isPrivateFile(file.string())) << "writable by the group";
    chmod(file.c_str(), 0644);
    const fs::path link = folder / "link.deb";
    fs::create_symlink(file, link);
    EXPECT_FALSE(isPrivateFile(link.string())) << "a link";
    EXPECT_FALSE(isPrivateFile(folder.string())) << "a folder";
    EXPECT_FALSE(isPrivateFile((folder / "missing.deb").string()));
}

}  // namespace
}  // namespace zephra::plugins::updater
