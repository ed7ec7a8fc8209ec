// Downloads against the engine's side of a download request.
#include "app/downloads/downloads.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/captured_log.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/downloads/engine_side.h"

namespace zephra::app {
namespace {

using namespace zephra::testing;
using plugins::web_view::DownloadRequest;
using plugins::web_view::DownloadStart;

struct DownloadsUnitTest : ::testing::Test {
    TempDir folder;
    Engine engine;
    std::vector<std::string> completed;
    Downloads downloads{[this](const std::string& path) { completed.push_back(path); }, [this] { return folder.path(); }};

    void take(DownloadRequest request) { downloads.take(request); }
};

// Both start before either has a file on disk: the second must not pick the first's name,
// or the engine fails it on the first one's partial file, and a failed download that never
// created its file must not remove one of that name.
TEST_F(DownloadsUnitTest, TwoDownloadsOfOneNameAtOnceKeepApart) {
    take(engine.request("same.txt"));
    take(engine.request("same.txt"));
    ASSERT_EQ(engine.accepted.size(), 2u);
    EXPECT_EQ(engine.accepted[0].path, folder.file("same.txt.part"));
    EXPECT_EQ(engine.accepted[1].path, folder.file("same (2).txt.part"));

    engine.write(engine.accepted[0], "first");
    // The second fails before its file exists; a foreign file has its name by now.
    writeFile(engine.accepted[1].path, "not the second's");
    engine.accepted[1].events.onFailed("Error opening file: File exists", false);
    EXPECT_EQ(readFile(engine.accepted[1].path), "not the second's");
    EXPECT_EQ(readFile(engine.accepted[0].path), "first");

    engine.accepted[0].events.onFinished();
    EXPECT_EQ(completed, std::vector<std::string>{folder.file("same.txt")});
    EXPECT_EQ(readFile(folder.file("same.txt")), "first");
}

// A download that created its file and then failed leaves nothing behind.
TEST_F(DownloadsUnitTest, AFailedDownloadRemovesOnlyItsOwnFile) {
    take(engine.request("half.bin"));
    ASSERT_EQ(engine.accepted.size(), 1u);
    engine.write(engine.accepted[0], "half");
    engine.accepted[0].events.onFailed("network", false);
    EXPECT_FALSE(std::filesystem::exists(engine.accepted[0].path));
    EXPECT_TRUE(downloads.running().empty());
}

// A download the user did not ask for: none from a frame, a few from the page.
TEST_F(DownloadsUnitTest, DownloadsWithoutAUserGestureAreLimited) {
    struct Case {
        const char* what;
        DownloadStart start;
        bool accepted;
        const char* logged;  // part of the one refusal line
    } cases[] = {
        {"the user's click in a frame", {true, true, 0}, true, nullptr},
        {"a frame on its own", {false, true, 1}, false, "a frame started it without a user gesture"},
        {"the page's first on its own", {false, false, 1}, true, nullptr},
        {"the page's third on its own", {false, false, 3}, true, nullptr},
        {"the page's fourth on its own", {false, false, 4}, false, "the page started more than 3 downloads"},
        {"the user's click after many", {true, false, 9}, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CapturedLog log;
        const std::size_t before = engine.accepted.size();
        take(engine.request("file.txt", c.start));
        EXPECT_EQ(engine.accepted.size() > before, c.accepted);
        if (c.logged) {
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find("[download] refused http://127.0.0.1/files/file.txt: "), std::string::npos);
            EXPECT_NE(log.lines[0].find(c.logged), std::string::npos) << log.lines[0];
        }
    }
}

}  // namespace
}  // namespace zephra::app
