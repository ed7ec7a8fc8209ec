// The downloads of the page's tabs as the page composes them: taken from the tab events,
// placed where the user's preferences say at that moment, and each complete file announced
// on a notification server on the test's private session bus.
#include "app/downloads/page_downloads.h"

#include <gtest/gtest.h>

#include "plugins/notifications/desktop_notifications.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_notification_server.h"
#include "tests/support/temp_dir.h"
#include "tests/unit/downloads/engine_side.h"

namespace zephra::app {
namespace {

using namespace zephra::testing;

struct PageDownloadsTest : ::testing::Test {
    TempDir folder;
    Engine engine;
    TabViewEvents events;
    UserPreferences preferences{nullptr};
    plugins::notifications::DesktopNotifications connection{{"Zephra AI", "ai.zephra.ZephraAI"}};
    LocalNotificationPresenter presenter{&connection, nullptr};
    PageDownloads downloads{events, &preferences, presenter};

    // What a tab's view publishes for a response it saves.
    bool publish(plugins::web_view::DownloadRequest& request) { return events.ask<&TabViewListener::download>(request); }
};

// The preferences are read at each download, so a change in the Preferences window takes the
// next one without a restart.
TEST_F(PageDownloadsTest, EachDownloadGoesWhereThePreferencesSayAtThatMoment) {
    const std::string first = folder.file("first"), second = folder.file("second");
    struct Case {
        const char* what;
        std::string chosenFolder;
        bool ask;
    } cases[] = {
        {"the chosen folder", first, false},
        {"a folder chosen since", second, false},
        {"asked where to save, starting there", second, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(preferences.set(prefs::downloadFolder, c.chosenFolder));
        ASSERT_TRUE(preferences.set(prefs::askWhereToSave, c.ask));
        std::vector<std::pair<std::string, std::string>> asked;  // folder, name
        auto request = engine.request("report.pdf");
        request.askWhereToSave = [&asked](const std::string& in, const std::string& name, auto) { asked.emplace_back(in, name); };
        const std::size_t before = engine.accepted.size();
        EXPECT_TRUE(publish(request));
        if (c.ask) {
            EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{{c.chosenFolder, "report.pdf"}}));
            EXPECT_EQ(engine.accepted.size(), before) << "nothing is written before the user answers";
        } else {
            EXPECT_TRUE(asked.empty());
            ASSERT_EQ(engine.accepted.size(), before + 1);
            EXPECT_EQ(engine.accepted.back().path, c.chosenFolder + "/report.pdf.part");
        }
    }
}

TEST_F(PageDownloadsTest, ACompleteFileIsAnnouncedByItsNameWithOpenAndShowInFolder) {
    FakeNotificationServer server;
    ASSERT_TRUE(server.owned());
    ASSERT_TRUE(preferences.set(prefs::downloadFolder, folder.path()));
    auto request = engine.request("report.pdf");
    ASSERT_TRUE(publish(request));
    ASSERT_EQ(engine.accepted.size(), 1u);
    engine.write(engine.accepted[0], "%PDF-1.4\n");
    engine.accepted[0].events.onFinished();
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return !server.notifications().empty(); }));
    const auto& shown = server.notifications()[0];
    EXPECT_EQ(shown.summary, "Download complete");
    EXPECT_EQ(shown.body, "report.pdf");
    EXPECT_EQ(shown.actions, (std::vector<std::string>{"open", "Open", "show-in-folder", "Show in Folder"}));
    EXPECT_EQ(readFile(folder.file("report.pdf")), "%PDF-1.4\n");
}

}  // namespace
}  // namespace zephra::app
