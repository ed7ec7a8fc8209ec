// The server going away under an open window: a new tab shows the application's own
// offline page, and comes back by itself once the server answers again.
#include <X11/keysym.h>

#include "tests/e2e/program_fixture.h"
#include "tests/support/program_window.h"

namespace zephra::testing {
namespace {

struct OfflineTest : ProgramTest {};

TEST_F(OfflineTest, TabShowsTheOfflinePageAndReloadsWhenTheServerIsBack) {
    seedBaseUrl(base());
    startClient();
    const std::string home = base() + "/specs";
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + home + "\n"));
    ProgramWindow window("Zephra AI");
    ASSERT_TRUE(window.ok());

    const unsigned port = server.port();
    server.stop();
    window.pressKeys({XK_Control_L}, XK_t);
    ASSERT_TRUE(awaitLog("[wv] tab-1 shows \"Can't reach 127.0.0.1\" for " + home + "\n"));
    // The failed load and the offline page both end at the tab's address; nothing else.
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return countOf(client->stderrText(), "[wv] loadStop: " + home + "\n") >= 2; }));
    const int stopsWhileAway = countOf(client->stderrText(), "[wv] loadStop: " + home + "\n");

    server.start(port);
    // The probe finds the server and the tab loads its page again, by itself.
    EXPECT_TRUE(ChildProcess::pumpUntil([&] {
        return countOf(client->stderrText(), "[wv] loadStop: " + home + "\n") > stopsWhileAway;
    }));
    EXPECT_EQ(countOf(client->stderrText(), "shows \"Can't reach"), 1) << "the page came back without failing again";
}

}  // namespace
}  // namespace zephra::testing
