/*
 * Checks couldRunPrograms and the actions offered when a download completes, using real files in a
 * temporary folder. A file that could run a program is offered only the show action, and any other
 * file gets open and show. openDownloadedFile refuses a runnable file with one log line.
 */
#include "app/downloads/could_run_programs.h"

#include <gtest/gtest.h>

#include "app/downloads/show_in_folder.h"
#include "tests/support/captured_log.h"
#include "tests/support/temp_dir.h"

namespace zephra::app {
namespace {

using namespace zephra::testing;

// Collects just the action keys, in order, so they can be compared as a list.
std::vector<std::string> actionKeys(const std::string& path) {
    std::vector<std::string> keys;
    for (const auto& action : downloadCompleteActions(path)) keys.push_back(action.key);
    return keys;
}

// Real files: the desktop's type database decides by name and, where the name says little,
// by content, as it does for the launcher.
TEST(CouldRunPrograms, OnlyFilesThatCannotRunProgramsAreOffered) {
    const std::vector<std::string> openAndShow = {openDownloadAction, showDownloadAction};
    const std::vector<std::string> showOnly = {showDownloadAction};
    // Notable rows: tool.jar has zip content yet is runnable, and notes.txt counts because plain
    // text could be a script. The names without an extension are judged by content alone.
    struct Case {
        const char* name;
        std::string content;
        bool runnable;
    } cases[] = {
        {"report.pdf", "%PDF-1.4\n", false},
        {"photo.png", "\x89PNG\r\n\x1a\n", false},
        {"archive.zip", "PK\x03\x04", false},
        {"launcher.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c true\n", true},
        {"Setup.EXE", "MZ\x90", true},
        {"installer.msi", std::string("\xd0\xcf\x11\xe0", 4), true},
        {"tool.jar", "PK\x03\x04", true},
        {"run.sh", "#!/bin/sh\n", true},
        {"script.py", "print(1)\n", true},
        {"build.ps1", "Write-Host 1\n", true},
        {"notes.txt", "plain text, which a shell could run\n", true},
        {"program", "\x7f" "ELF\x02\x01\x01", true},
        {"no-name-says-so", "#!/bin/sh\necho hi\n", true},
        {"entry", "[Desktop Entry]\nType=Application\nExec=sh -c true\n", true},
    };
    TempDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        writeFile(path, c.content);
        EXPECT_EQ(couldRunPrograms(path), c.runnable);
        // Runnable files lose the open action; others keep both, open first and then show.
        EXPECT_EQ(actionKeys(path), c.runnable ? showOnly : openAndShow);
    }
    // A file whose type cannot be learnt counts as one that could.
    EXPECT_TRUE(couldRunPrograms(folder.file("gone.pdf")));
}

TEST(CouldRunPrograms, OpeningOneIsRefusedWithALogLine) {
    TempDir folder;
    const std::string path = folder.file("launcher.desktop");
    writeFile(path, "[Desktop Entry]\nType=Application\nExec=sh -c true\n");
    CapturedLog log;
    openDownloadedFile(path);
    // Exactly one line is logged, naming the path and the reason.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "[download] not opening " + path + ": it could run a program");
}

}  // namespace
}  // namespace zephra::app
