// The real program saving what the dev server's download page starts on its own: as the
// page it may, as a frame it may not; a file that could run a program is offered only in its
// folder, never opened from the notification.
#include "tests/e2e/program_fixture.h"
#include "tests/support/fake_notification_server.h"

namespace zephra::testing {
namespace {

struct DownloadsE2eTest : ProgramTest {
    fs::path downloadFolder() const { return fs::path(profile.root()) / "home" / "Downloads"; }
};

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

}  // namespace
}  // namespace zephra::testing
