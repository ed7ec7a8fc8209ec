// The window as a user drives it: the tab strip's MCP pill, the keyboard shortcuts and the
// server dialog, with real pointer and key events on the program's own window.
#include <X11/keysym.h>

#include <cstdint>
#include <optional>

#include "tests/e2e/program_fixture.h"
#include "tests/support/program_window.h"

namespace zephra::testing {
namespace {

constexpr const char* windowTitle = "Zephra AI";
constexpr int stripMiddle = 24;        // of the 48 px tab strip

// The dialog's scrim darkens every channel; a page that colours the strip changes it too, but
// not into a darker shade of the same light theme.
bool darkened(std::optional<std::uint32_t> now, std::optional<std::uint32_t> before) {
    if (!now || !before) return false;
    for (int shift : {0, 8, 16}) {
        const int was = static_cast<int>((*before >> shift) & 0xFF);
        const int is = static_cast<int>((*now >> shift) & 0xFF);
        if (is > was - 24) return false;
    }
    return true;
}
constexpr int windowControlsWidth = 140;  // the caption buttons at the right end of the strip
constexpr int pillGap = 6;

const std::string connectedPill = R"([{"kind":"connected","label":"MCP connected","visibility":"persistent"}])";

int loadsOf(const std::string& log, const std::string& url) {
    int count = 0;
    const std::string line = "[wv] loadStart: " + url + "\n";
    for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    return count;
}

struct WebShellTest : ProgramTest {
    ::testing::AssertionResult awaitLoads(const std::string& url, int count) {
        if (ChildProcess::pumpUntil([&] { return loadsOf(client->stderrText(), url) >= count || !client->running(); }) &&
            loadsOf(client->stderrText(), url) >= count) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << loadsOf(client->stderrText(), url) << " of " << count << " loads of " << url;
    }
};

// The pill opens the integration settings in the tab the user is looking at: going back
// from there returns to the page that set the pill.
TEST_F(WebShellTest, McpPillOpensTheIntegrationSettingsInTheActiveTab) {
    const std::string playground = playgroundPath({{"setMcpStatus", connectedPill}});
    const std::string viaBase = baseVia(server, playground);
    seedBaseUrl(viaBase);
    startClient();
    ASSERT_TRUE(awaitResult(server, playgroundDone));
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());

    const std::string surface = viaBase + "/settings/integrations#desktop-mcp";
    ASSERT_TRUE(ChildProcess::pumpUntil([&] {
        // The pill may still be appearing; clicking its right end again is harmless.
        window.click(window.size().width - windowControlsWidth - pillGap - 12, stripMiddle);
        return ChildProcess::pumpUntil([&] { return loadsOf(client->stderrText(), surface) > 0; },
                                       std::chrono::milliseconds(500));
    }));
    EXPECT_TRUE(awaitLog("[wv] loadStop: " + base() + "/settings/integrations#desktop-mcp\n"));

    window.pressKeys({XK_Alt_L}, XK_Left);
    EXPECT_TRUE(awaitLoads(base() + playground, 1)) << "going back did not return to the playground";
}

// Ctrl+Comma opens the server dialog with the field focused; a new base URL reloads every
// tab at its home page and is stored.
TEST_F(WebShellTest, NewServerBaseUrlFromTheDialogReloadsEveryTab) {
    DevServer other;
    other.start(0);
    seedBaseUrl(base());
    startClient();
    ASSERT_TRUE(awaitLoads(base() + "/specs", 1));
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    window.pressKeys({XK_Control_L}, XK_t);
    ASSERT_TRUE(awaitLoads(base() + "/specs", 2)) << "Ctrl+T opened no tab";

    // Keys reach the page first and come back when it leaves them; type once the dialog's
    // scrim darkens the strip, as a person would.
    const auto stripPixel = [&] { return window.pixelAt(window.size().width / 2, stripMiddle); };
    const auto before = stripPixel();
    window.pressKeys({XK_Control_L}, XK_comma);
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return darkened(stripPixel(), before); })) << "no dialog";
    window.pressKeys({XK_Control_L}, XK_a);
    window.typeText(other.baseUrl() + "/");
    window.pressKeys({}, XK_Return);

    EXPECT_TRUE(awaitLoads(other.baseUrl() + "/specs", 2));
    std::ifstream stored(profile.root() + "/config/zephra-ai/preferences.json");
    const Json preferences = Json::parse(stored, nullptr, false);
    EXPECT_EQ(preferences.value("zephra.server_base_url", ""), other.baseUrl() + "/");
}

}  // namespace
}  // namespace zephra::testing
