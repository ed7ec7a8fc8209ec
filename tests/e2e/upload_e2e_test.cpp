// A page's file field opens the desktop's chooser through the portal, and the file the
// user picks there reaches the page.
#include <X11/keysym.h>

#include "tests/e2e/program_fixture.h"
#include "tests/support/fake_file_chooser_portal.h"
#include "tests/support/program_window.h"

namespace zephra::testing {
namespace {

TEST_F(ProgramTest, UploadFieldReceivesTheFileChosenThroughThePortal) {
    const std::string chosen = profile.root() + "/notes for upload.txt";
    std::ofstream(chosen) << "zephra upload check 42\n";
    FakeFileChooserPortal portal(chosen);
    ASSERT_TRUE(portal.owned());
    seedBaseUrl(baseVia(server, "/upload"));
    startClient();
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/upload\n"));
    ProgramWindow window("Zephra AI");
    ASSERT_TRUE(window.ok());

    // The field has the focus; Space is the user's gesture that opens a chooser.
    ASSERT_TRUE(ChildProcess::pumpUntil([&] {
        if (portal.calls().empty()) window.pressKeys({}, XK_space);
        return ChildProcess::pumpUntil([&] { return !portal.calls().empty(); }, std::chrono::milliseconds(500));
    })) << "the chooser never reached the portal";
    const auto uploaded = awaitResult(server, [](const Json& r) { return r.value("page", "") == "upload"; });
    ASSERT_TRUE(uploaded) << "the page got no file";
    const Json result = *uploaded;
    EXPECT_EQ(result.value("name", ""), "notes for upload.txt");
    EXPECT_EQ(result.value("text", ""), "zephra upload check 42\n");
    EXPECT_FALSE(portal.calls().front().multiple);
    EXPECT_EQ(portal.calls().front().parentWindow.rfind("x11:", 0), 0u) << "the chooser is not tied to the window";
}

}  // namespace
}  // namespace zephra::testing
