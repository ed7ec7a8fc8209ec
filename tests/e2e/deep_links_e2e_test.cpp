// zephra: links in the real program: a link given at start opens in the first tab once its
// view exists, under the stored server base URL.
#include "tests/e2e/program_fixture.h"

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

}  // namespace
}  // namespace zephra::testing
