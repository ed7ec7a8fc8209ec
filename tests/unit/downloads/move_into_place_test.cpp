#include "app/downloads/move_into_place.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace zephra::app {
namespace {

using namespace zephra::testing;
namespace fs = std::filesystem;

bool onDisk(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

// A file system's answer to the rename without replacing, whatever the real one would say.
RenameNoReplace failingWith(int error) {
    return [error](const char*, const char*) {
        errno = error;
        return -1;
    };
}

// NFS, SSHFS and FUSE mounts cannot rename without replacing; a complete download there
// still gets its name, never over another file, and is never lost when nothing works.
TEST(MoveIntoPlace, TheCompleteFileGetsAFreeNameOrStaysWhereItIs) {
    struct Case {
        const char* what;
        RenameNoReplace rename;
        bool wantedExists;
        std::optional<std::string> movedTo;  // file name; none when it stays partial
        int error;
    } cases[] = {
        {"renamed", renameNoReplace, false, "report.pdf", 0},
        {"renamed beside an existing file", renameNoReplace, true, "report (2).pdf", 0},
        {"linked where rename cannot keep files", failingWith(EINVAL), false, "report.pdf", 0},
        {"linked beside an existing file", failingWith(EINVAL), true, "report (2).pdf", 0},
        {"linked on an old kernel", failingWith(ENOSYS), false, "report.pdf", 0},
        {"kept when the rename fails", failingWith(EIO), false, std::nullopt, EIO},
        {"kept when the folder refuses", failingWith(EACCES), true, std::nullopt, EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir folder;
        const std::string partial = folder.file("report.pdf.part");
        writeFile(partial, "the whole file");
        if (c.wantedExists) writeFile(folder.file("report.pdf"), "someone else's");
        const auto taken = [](const std::string& path) { return onDisk(path); };

        const MovedIntoPlace moved = moveIntoPlace(partial, folder.file("report.pdf"), taken, c.rename);

        EXPECT_EQ(moved.error, c.error);
        if (c.movedTo) {
            ASSERT_EQ(moved.path, folder.file(*c.movedTo));
            EXPECT_EQ(readFile(*moved.path), "the whole file");
            EXPECT_FALSE(onDisk(partial));
        } else {
            EXPECT_EQ(moved.path, std::nullopt);
            EXPECT_EQ(readFile(partial), "the whole file");
        }
        if (c.wantedExists) {
            EXPECT_EQ(readFile(folder.file("report.pdf")), "someone else's");
        } else if (!c.movedTo) {
            EXPECT_FALSE(onDisk(folder.file("report.pdf")));
        }
    }
}

}  // namespace
}  // namespace zephra::app
