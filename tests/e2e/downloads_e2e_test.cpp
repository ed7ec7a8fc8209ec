// The real program saving what the dev server's download page starts on its own: as the
// page it may, as a frame it may not; a file that could run a program is offered only in its
// folder, never opened from the notification; asked where to save, it goes where the user
// chose in the desktop's chooser, or nowhere.
#include <algorithm>

#include "tests/e2e/program_fixture.h"
#include "tests/support/fake_file_chooser_portal.h"
#include "tests/support/fake_notification_server.h"

namespace zephra::testing {
namespace {

struct DownloadsE2eTest : ProgramTest {
    fs::path downloadFolder() const { return fs::path(profile.root()) / "home" / "Downloads"; }
};

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DownloadsE2eTest, AFrameThatNobodyClickedSavesNothing) {
    seedBaseUrl(baseVia(server, "/frames?src=/downloads"));
    startClient();
    ASSERT_TRUE(awaitLog("[download] refused " + base() +
                         "/download-samples/report.pdf: a frame started it without a user gesture\n"));
    EXPECT_FALSE(fs::exists(downloadFolder() / "report.pdf"));
    EXPECT_EQ(countOf(client->stderrText(), "[download] refused "), 1);
}

TEST_F(DownloadsE2eTest, AFileThatCouldRunAProgramIsOnlyShownInItsFolder) {
    FakeNotificationServer daemon;
    ASSERT_TRUE(daemon.owned());
    struct Case {
        std::string file;
        std::vector<std::string> actions;  // key, label, …
    } cases[] = {
        {"report.pdf", {"open", "Open", "show-in-folder", "Show in Folder"}},
        {"launcher.desktop", {"show-in-folder", "Show in Folder"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::size_t before = daemon.notifications().size();
        seedBaseUrl(baseVia(server, "/downloads?file=" + c.file));
        startClient();
        ASSERT_TRUE(awaitLog("[download] complete: " + (downloadFolder() / c.file).string() + "\n"));
        ASSERT_TRUE(ChildProcess::pumpUntil([&] { return daemon.notifications().size() > before; }));
        const auto& shown = daemon.notifications().back();
        EXPECT_EQ(shown.summary, "Download complete");
        EXPECT_EQ(shown.body, c.file);
        EXPECT_EQ(shown.actions, c.actions);
        stopClient();
    }
}

// With "Ask where to save each file" on, the desktop's chooser asks, over the window, with
// the file's name in the chosen download folder; the file goes where the user put it, and a
// cancelled chooser saves nothing, not even a partial file.
TEST_F(DownloadsE2eTest, AskedWhereToSaveItGoesWhereTheUserChoseOrNowhere) {
    const fs::path folder = fs::path(profile.root()) / "download folder";
    const fs::path elsewhere = fs::path(profile.root()) / "chosen place";
    fs::create_directories(elsewhere);
    const std::string url = base() + "/download-samples/report.pdf";
    struct Case {
        std::string answer;  // empty: the user cancels
        std::string logged;
    } cases[] = {
        {(elsewhere / "kept report.pdf").string(), "[download] complete: " + (elsewhere / "kept report.pdf").string() + "\n"},
        {"", "[download] not saving " + url + ": no place was chosen\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.empty() ? "cancelled" : c.answer);
        FakeFileChooserPortal portal(c.answer);
        ASSERT_TRUE(portal.owned());
        seedPreferences({{"zephra.server_base_url", baseVia(server, "/downloads?file=report.pdf")},
                         {"zephra.downloads.folder", folder.string()},
                         {"zephra.downloads.ask_where_to_save", true}});
        startClient();
        ASSERT_TRUE(awaitLog(c.logged));
        ASSERT_EQ(portal.calls().size(), 1u);
        const auto& call = portal.calls().front();
        EXPECT_EQ(call.method, "SaveFile");
        EXPECT_EQ(call.currentName, "report.pdf");
        EXPECT_EQ(call.currentFolder, folder.string());
        EXPECT_EQ(call.parentWindow.rfind("x11:", 0), 0u) << "the chooser is not tied to the window";
        stopClient();
        EXPECT_EQ(filesIn(folder), std::vector<std::string>{});
    }
    EXPECT_EQ(filesIn(elsewhere), std::vector<std::string>{"kept report.pdf"});
    EXPECT_FALSE(fs::exists(downloadFolder() / "report.pdf"));
}

}  // namespace
}  // namespace zephra::testing
