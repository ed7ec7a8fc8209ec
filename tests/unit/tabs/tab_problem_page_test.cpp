// Which failures give the offline page, and the plain words each one shows.
#include <gtest/gtest.h>

#include "app/tabs/tab_problem_page.h"
#include "app/tabs/shared_process_text.h"
#include "app/tabs/tab_notice_bar.h"

namespace zephra::app {
namespace {

using plugins::web_view::LoadError;
using plugins::web_view::ProcessEnd;

TEST(OfflinePage, ReasonsInPlainWords) {
    const struct {
        const char* type;
        const char* reason;
    } cases[] = {
        {"g-io-error-quark:connection-refused", "The server refused the connection. It may be stopped or restarting."},
        {"g-resolver-error-quark:not-found", "The server's name could not be found. Check the address and your network connection."},
        {"g-io-error-quark:network-unreachable", "Your network connection seems to be down."},
        {"g-io-error-quark:timed-out", "The server took too long to answer."},
        {"g-tls-error-quark:bad-certificate", "A secure connection to the server could not be made."},
        {"WebKitNetworkError:failed", "The connection to the server failed."},
        {"some-new-domain:42", "The connection to the server failed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const LoadError error{"https://app.zephra.ai:8443/specs", true, c.type, "engine text"};
        ASSERT_TRUE(isUnreachable(error));
        const ProblemPage page = offlinePage(error);
        EXPECT_EQ(page.title, "Can't reach app.zephra.ai");
        EXPECT_EQ(page.reason, c.reason);
        EXPECT_EQ(page.buttonLabel, "Retry");
        EXPECT_EQ(page.buttonUrl, "https://app.zephra.ai:8443/specs");
    }
    EXPECT_EQ(offlinePage({"not a url", true, "g-io-error-quark:timed-out", ""}).title, "Can't reach the server");
}

TEST(OfflinePage, OnlyFailuresToReachTheServer) {
    for (const char* type : {"WebKitNetworkError:cancelled", "WebKitPolicyError:frame-load-interrupted-by-policy-change",
                             "WebKitPluginError:failed", "WebKitDownloadError:network", "WebKitMediaError:load"}) {
        EXPECT_FALSE(isUnreachable({"http://s/", true, type, ""})) << type;
    }
    EXPECT_FALSE(isUnreachable({"http://s/x.png", false, "g-io-error-quark:connection-refused", ""}));
}

TEST(CrashedPage, ReloadsAtItsAddressWhateverEndedIt) {
    for (ProcessEnd end : {ProcessEnd::crashed, ProcessEnd::exceededMemory, ProcessEnd::terminated}) {
        const ProblemPage page = crashedPage("http://s/specs/7", end);
        EXPECT_EQ(page.title, "This page crashed");
        EXPECT_EQ(page.buttonLabel, "Reload");
        EXPECT_EQ(page.buttonUrl, "http://s/specs/7");
        EXPECT_FALSE(page.reason.empty());
    }
}

// The hung-page notice and the crash page name the tabs that stop along with the page.
TEST(SharedProcessText, NamesTheTabsThatShareTheProcess) {
    struct Case {
        std::vector<std::string> others;
        std::string list;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{"Specs"}, "\u201CSpecs\u201D"},
        {{"Specs", ""}, "\u201CSpecs\u201D and \u201CUntitled\u201D"},
        {{"A", "B", "C"}, "\u201CA\u201D, \u201CB\u201D and \u201CC\u201D"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quotedTabTitles(c.others), c.list);
        const std::string notice = hungPageNoticeFor(c.others);
        const std::string reason = crashedPage("http://s/", ProcessEnd::crashed, c.others).reason;
        EXPECT_EQ(notice.rfind(hungPageNotice, 0), 0u) << notice;
        if (c.others.empty()) {
            EXPECT_EQ(notice, hungPageNotice);
            EXPECT_EQ(reason, crashedPage("http://s/", ProcessEnd::crashed).reason);
        } else {
            EXPECT_NE(notice.find(c.list), std::string::npos) << notice;
            EXPECT_NE(reason.find(c.list), std::string::npos) << reason;
        }
    }
}

}  // namespace
}  // namespace zephra::app
