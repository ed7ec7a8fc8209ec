/*
 * Checks createNewFile and createTemporaryBeside in a real temporary directory. createNewFile must
 * refuse any name that already exists in any form, including links to a file, to nothing or to a
 * directory. createTemporaryBeside must give distinct owner-only files next to the target.
 */
#include "common/file_replacement.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace zephra::common {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;
namespace fs = std::filesystem;

// Whatever waits at the name, nothing is written through it.
TEST(CreateNewFile, OnlyWhereNothingIsYet) {
    TempDir dir;
    writeFile(dir.file("existing"), "kept");
    fs::create_symlink(dir.file("existing"), dir.file("link"));
    fs::create_symlink(dir.file("nowhere"), dir.file("dangling"));
    fs::create_directories(dir.file("folder"));
    fs::create_symlink(dir.file("folder"), dir.file("folder-link"));
    struct Case {
        const char* name;
        bool created;
    } cases[] = {{"new", true}, {"existing", false}, {"link", false}, {"dangling", false}, {"folder", false}, {"folder-link", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int fd = createNewFile(dir.file(c.name), 0600);
        EXPECT_EQ(fd >= 0, c.created);
        if (fd >= 0) {
            EXPECT_EQ(writeAll(fd, "new"), 0);
            ::close(fd);
        } else {
            // Every refusal reports EEXIST, whatever kind of entry is in the way.
            EXPECT_EQ(errno, EEXIST);
        }
    }
    EXPECT_EQ(readFile(dir.file("new")), "new");
    EXPECT_EQ(readFile(dir.file("existing")), "kept");
    // The dangling link must not be followed to create the file it points at.
    EXPECT_FALSE(fs::exists(dir.file("nowhere")));
    EXPECT_TRUE(fs::is_empty(dir.file("folder")));
}

TEST(CreateTemporaryBeside, NewPrivateFilesWithNamesOfTheirOwn) {
    TempDir dir;
    const auto target = dir.file("settings.json");
    std::string first, second;
    const int a = createTemporaryBeside(target, first);
    const int b = createTemporaryBeside(target, second);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ::close(a);
    ::close(b);
    EXPECT_NE(first, second);
    for (const auto& name : {first, second}) {
        EXPECT_TRUE(name.starts_with(target + ".tmp-")) << name;
        // Permissions are masked to the access bits and must be exactly owner read and write.
        EXPECT_EQ(fs::status(name).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
}

}  // namespace
}  // namespace zephra::common
