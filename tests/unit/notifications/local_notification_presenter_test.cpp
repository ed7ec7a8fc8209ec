// The presenter against a notification server on the test's private session bus.
#include "app/notifications/local_notification_presenter.h"

#include <gtest/gtest.h>

#include "plugins/notifications/desktop_notifications.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_notification_server.h"

namespace zephra::app {
namespace {

using testing::ChildProcess;
using testing::FakeNotificationServer;

// The host's one connection, as it makes it.
plugins::notifications::DesktopNotifications connection() { return plugins::notifications::DesktopNotifications({"Zephra AI", "ai.zephra.ZephraAI"}); }

bool finished(std::vector<Task<void>>& tasks) {
    return std::all_of(tasks.begin(), tasks.end(), [](auto& t) { return t.done(); });
}

TEST(LocalNotificationPresenter, WithoutAServerPresentingFailsAndTheNextTryConnects) {
    std::vector<std::string> clicked;
    auto notifications = connection();
    LocalNotificationPresenter presenter(&notifications, [&](const std::string& payload) { clicked.push_back(payload); });
    std::vector<Task<void>> first;
    first.push_back(presenter.present({"Build finished", "", std::nullopt}));
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return finished(first); }));
    EXPECT_THROW(first[0].result(), std::runtime_error);

    FakeNotificationServer server;
    ASSERT_TRUE(server.owned());
    std::vector<Task<void>> second;
    second.push_back(presenter.present({"Build finished", "all green", std::string("/specs/1")}));
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return finished(second); }));
    EXPECT_NO_THROW(second[0].result());
    ASSERT_EQ(server.notifications().size(), 1u);
    EXPECT_EQ(server.notifications()[0].appName, "Zephra AI");
    EXPECT_EQ(server.notifications()[0].summary, "Build finished");
    EXPECT_EQ(server.notifications()[0].body, "all green");
}

TEST(LocalNotificationPresenter, ConcurrentFirstPresentationsShareOneConnectionAndNeverReplace) {
    FakeNotificationServer server;
    ASSERT_TRUE(server.owned());
    std::vector<std::string> clicked;
    auto notifications = connection();
    LocalNotificationPresenter presenter(&notifications, [&](const std::string& payload) { clicked.push_back(payload); });
    std::vector<Task<void>> tasks;
    tasks.push_back(presenter.present({"one", "", std::string("https://x.test/1")}));
    tasks.push_back(presenter.present({"two", "", std::nullopt}));
    tasks.push_back(presenter.present({"three", "", std::string("/specs/3")}));
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return finished(tasks) && server.notifications().size() == 3; }));
    EXPECT_EQ(server.serverInformationCalls(), 1);
    EXPECT_EQ(presenter.nextToastId(), 3);
    const auto& shown = server.notifications();
    for (const auto& n : shown) EXPECT_EQ(n.replacesId, 0u);
    EXPECT_EQ(shown[0].actions, (std::vector<std::string>{"default", "Open"}));
    EXPECT_TRUE(shown[1].actions.empty());

    // Clicks: the one without a target and a foreign id report nothing.
    server.invokeAction(shown[1].id, "default");
    server.invokeAction(9999, "default");
    server.invokeAction(shown[2].id, "default");
    server.invokeAction(shown[0].id, "default");
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return clicked.size() == 2; }));
    EXPECT_EQ(clicked, (std::vector<std::string>{"/specs/3", "https://x.test/1"}));
}

// The body is shown as the page wrote it: servers that read bodies as markup get it escaped;
// the summary is never markup.
TEST(LocalNotificationPresenter, BodyTextReachesMarkupServersEscaped) {
    const std::string body = "refunds < 5 & <b>not bold</b>";
    struct Case {
        std::vector<std::string> capabilities;
        std::string sent;
    } cases[] = {
        {{"actions", "body"}, body},
        {{"actions", "body", "body-markup"}, "refunds &lt; 5 &amp; &lt;b&gt;not bold&lt;/b&gt;"},
    };
    for (const auto& c : cases) {
        FakeNotificationServer server(c.capabilities);
        ASSERT_TRUE(server.owned());
        auto notifications = connection();
        LocalNotificationPresenter presenter(&notifications, [](const std::string&) {});
        std::vector<Task<void>> tasks;
        tasks.push_back(presenter.present({"a < b", body, std::nullopt}));
        ASSERT_TRUE(ChildProcess::pumpUntil([&] { return finished(tasks); }));
        EXPECT_NO_THROW(tasks[0].result());
        ASSERT_EQ(server.notifications().size(), 1u);
        EXPECT_EQ(server.notifications()[0].summary, "a < b");
        EXPECT_EQ(server.notifications()[0].body, c.sent);
    }
}

// Withdrawing closes only what is still ours on the desktop: one the user closed already has
// an id the server may give to another sender's notification.
TEST(LocalNotificationPresenter, WithdrawingClosesOnlyWhatIsStillOnTheDesktop) {
    FakeNotificationServer server;
    ASSERT_TRUE(server.owned());
    auto notifications = connection();
    LocalNotificationPresenter presenter(&notifications, [](const std::string&) {});
    std::vector<Task<std::uint32_t>> shown;
    for (const char* title : {"one", "two"}) shown.push_back(presenter.presentWithActions(title, "", {}, nullptr));
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return shown[0].done() && shown[1].done(); }));
    const std::uint32_t first = shown[0].result(), second = shown[1].result();
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);

    server.close(first);  // the user closed it
    // The bus delivers in order: once a later notification is answered, the close has arrived.
    auto later = presenter.presentWithActions("three", "", {}, nullptr);
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return later.done(); }));
    presenter.withdraw(first);
    presenter.withdraw(second);
    presenter.withdraw(second);
    presenter.withdraw(0);
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return !server.closeCalls().empty(); }));
    EXPECT_EQ(server.closeCalls(), std::vector<std::uint32_t>{second});

    // Silenced, nothing is shown and there is nothing to withdraw.
    presenter.setSilenced([] { return true; });
    auto silenced = presenter.presentWithActions("four", "", {}, nullptr);
    ASSERT_TRUE(silenced.done());
    EXPECT_EQ(silenced.result(), 0u);
}

}  // namespace
}  // namespace zephra::app
