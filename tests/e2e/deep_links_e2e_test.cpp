// zephra: links in the real program: a link given at start opens in the first tab once its
// view exists, under the stored server base URL; a later launch's link opens in the running
// window's active tab and brings the hidden window back.
#include "tests/e2e/program_fixture.h"
#include "tests/support/desktop_windows.h"
#include "tests/support/fake_status_notifier_watcher.h"

namespace zephra::testing {
namespace {

struct DeepLinksTest : ProgramTest {};

TEST_F(DeepLinksTest, ALinkGivenAtStartOpensInTheFirstTab) {
    seedBaseUrl(base() + "/");
    const std::string link = "zephra://acme/payments/specs/42?tab=notes#top";
    startClient({"--unrelated", link, "zephra://acme/payments/specs/43"});
    const std::string target = base() + "/acme/payments/specs/42?tab=notes#top";
    EXPECT_TRUE(awaitLog("[deeplink] getInitialLink => " + link + "\n"));
    EXPECT_TRUE(awaitLog("[deeplink] resolve(" + link + ", base=" + base() + "/) => " + target + "\n"));
    EXPECT_TRUE(awaitLog("[wv] loadStop: " + target + "\n"));
    EXPECT_FALSE(logHas("specs/43")) << "only the first link of a launch counts";
}

TEST_F(DeepLinksTest, ALinkThatNamesNoPageLeavesTheHomePage) {
    seedBaseUrl(base());
    startClient({"zephra://"});
    EXPECT_TRUE(awaitLog("[deeplink] resolve(zephra://, base=" + base() + ") => null\n"));
    EXPECT_TRUE(awaitLog("[wv] loadStop: " + base() + "/specs\n"));
}

TEST_F(DeepLinksTest, ALaterLaunchsLinkOpensInTheRunningWindowAndBringsItForward) {
    // With a tray icon, closing hides the window instead of quitting.
    FakeStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.start());
    seedBaseUrl(base());
    startClient();
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/specs\n"));
    ASSERT_TRUE(watcher.waitForItems(1));
    auto desktop = DesktopWindows::open();
    ASSERT_TRUE(desktop->ok());
    ASSERT_TRUE(desktop->awaitShown("Zephra AI"));
    ASSERT_TRUE(desktop->requestClose("Zephra AI"));
    ASSERT_TRUE(desktop->awaitHidden("Zephra AI")) << "the window did not hide";

    const std::string link = "zephra://acme/payments/specs/7";
    ChildProcess second({ZEPHRA_BINARY, link}, clientEnvironment());
    EXPECT_EQ(second.waitForExit(), 0) << second.stderrText();
    EXPECT_TRUE(awaitLog("[deeplink] stream event: " + link + "\n"));
    EXPECT_TRUE(awaitLog("[wv] loadStop: " + base() + "/acme/payments/specs/7\n"));
    EXPECT_TRUE(desktop->awaitShown("Zephra AI")) << "the window stayed hidden";
}

// Links another launch hands over through the instance interface name pages of the server
// only, however they write a host of their own.
TEST_F(DeepLinksTest, ALaterLaunchsLinksStayOnTheServer) {
    seedBaseUrl(base());
    startClient();
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/specs\n"));
    const std::vector<std::string> links = {"zephra://@evil.example/a", "zephra://user:pw@evil.example:8443/b",
                                            "zephra:%2F%2Fevil.example/c", "zephra://.evil.example/d",
                                            "zephra://specs/x%40evil.example"};
    std::vector<std::string> arguments = {ZEPHRA_BINARY};
    arguments.insert(arguments.end(), links.begin(), links.end());
    ChildProcess second(arguments, clientEnvironment());
    EXPECT_EQ(second.waitForExit(), 0) << second.stderrText();
    std::string url;
    for (const auto& link : links) {
        const std::string resolved = "[deeplink] resolve(" + link + ", base=" + base() + ") => ";
        ASSERT_TRUE(awaitLog(resolved)) << link;
        const std::string log = client->stderrText();
        const auto at = log.find(resolved) + resolved.size();
        url = log.substr(at, log.find('\n', at) - at);
        EXPECT_EQ(url.rfind(base() + "/", 0), 0u) << link << " => " << url;
    }
    EXPECT_TRUE(awaitLog("[wv] loadStop: " + url + "\n")) << "the last link is not the page on screen";
}

}  // namespace
}  // namespace zephra::testing
