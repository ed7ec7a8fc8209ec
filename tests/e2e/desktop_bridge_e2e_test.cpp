// The bridge's desktop side seen from outside the program: the launcher entry and the URL
// handler of a fake desktop, the window's own pixels, and pages the bridge must refuse.
#include <X11/keysym.h>
#include <sys/stat.h>

#include <algorithm>

#include "tests/e2e/program_fixture.h"
#include "tests/support/fake_settings_portal.h"
#include "tests/support/program_window.h"

namespace zephra::testing {
namespace {

constexpr const char* windowTitle = "Zephra AI";

// The visible counts the launcher entry showed, repeats folded.
std::vector<std::int64_t> shownCounts(const LauncherEntryListener& launcher) {
    std::vector<std::int64_t> counts;
    for (const auto& u : launcher.updates()) {
        const std::int64_t shown = u.countVisible ? u.count : 0;
        if (counts.empty() || counts.back() != shown) counts.push_back(shown);
    }
    return counts;
}

std::int64_t lastShown(const LauncherEntryListener& launcher) {
    const auto counts = shownCounts(launcher);
    return counts.empty() ? -1 : counts.back();
}

std::string describe(const std::vector<std::int64_t>& counts) {
    std::string text;
    for (auto c : counts) text += std::to_string(c) + " ";
    return text;
}

struct DesktopBridgeTest : ProgramTest {};

// Each tab's count adds to the total; a closed tab's count leaves it.
TEST_F(DesktopBridgeTest, BadgeTotalFollowsTheCountsOfOpenTabs) {
    LauncherEntryListener launcher;
    const std::string second = playgroundPath({{"setBadge", R"([{"count":4}])"}});
    const std::string first = playgroundPath({{"setBadge", R"([{"count":3}])"}}) + "&open=" + uriEscape(second);
    seedBaseUrl(baseVia(server, first));
    startClient();
    // The first page opens the second on a click, as a page may open a window only then.
    ASSERT_TRUE(awaitResult(server, playgroundDone));
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    window.click(12, window.size().height / 2);  // the page margin, away from its buttons

    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return lastShown(launcher) == 7; }))
        << describe(shownCounts(launcher));
    const auto beforeClose = shownCounts(launcher);
    const auto three = std::find(beforeClose.begin(), beforeClose.end(), 3);
    EXPECT_NE(three, beforeClose.end()) << describe(beforeClose);
    EXPECT_EQ(std::find(three, beforeClose.end(), 7), beforeClose.end() - 1) << describe(beforeClose);

    // The opened page's tab is the active one; closing it leaves the first tab's count.
    window.pressKeys({XK_Control_L}, XK_w);
    EXPECT_TRUE(ChildProcess::pumpUntil([&] { return lastShown(launcher) == 3; }))
        << describe(shownCounts(launcher));
    for (const auto& u : launcher.updates()) EXPECT_EQ(u.appUri, "application://ai.zephra.ZephraAI.desktop");
}

// The page's theme reaches the strip (its surface is the page colour) and the host's frame,
// which follows the dark preference.
TEST_F(DesktopBridgeTest, PageThemeColoursTheStripAndTheHostFrame) {
    const auto sample = [&](ProgramWindow& window) {
        // The middle of the strip is empty with one tab; the frame's edge is the host's.
        return std::pair{window.pixelAt(window.size().width / 2, 24).value_or(0), window.pixelAt(0, 0).value_or(0)};
    };
    const auto brightness = [](std::uint32_t rgb) { return ((rgb >> 16) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3; };

    seedBaseUrl(base());
    startClient();
    ASSERT_TRUE(awaitLog("[wv] loadStop: " + base() + "/specs\n"));
    std::pair<std::uint32_t, std::uint32_t> light;
    {
        ProgramWindow window(windowTitle);
        ASSERT_TRUE(window.ok());
        light = sample(window);
    }
    EXPECT_GT(brightness(light.first), 0xE0u) << std::hex << light.first;
    EXPECT_GT(brightness(light.second), 0x80u) << std::hex << light.second;
    stopClient();

    const std::string dark = R"([{"mode":"dark","background":"#14161a"}])";
    seedBaseUrl(baseVia(server, playgroundPath({{"setTheme", dark}})));
    startClient();
    const auto answer = awaitResult(server, playgroundCall("setTheme"));
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["answer"], Json::parse(R"({"ok":true})")) << answer->dump();
    ProgramWindow window(windowTitle);
    ASSERT_TRUE(window.ok());
    // The theme animates into place; wait for its end.
    std::pair<std::uint32_t, std::uint32_t> now;
    EXPECT_TRUE(ChildProcess::pumpUntil([&] {
        now = sample(window);
        return now.first == 0x14161a && brightness(now.second) < 0x40;
    })) << std::hex << "strip " << now.first << ", frame " << now.second;
}

// The desktop's handler for the scheme gets the address, as given.
TEST_F(DesktopBridgeTest, OpenExternalHandsTheAddressToTheDesktopHandler) {
    const fs::path applications = profile.root() + "/data/applications";
    fs::create_directories(applications);
    const fs::path opened = profile.root() + "/opened.txt";
    const fs::path recorder = profile.root() + "/record-uri";
    std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    fs::permissions(recorder, fs::perms::owner_all);
    std::ofstream(applications / "test-mail.desktop") << "[Desktop Entry]\nType=Application\nName=Test mail\nExec="
                                                      << recorder.string()
                                                      << " %u\nMimeType=x-scheme-handler/mailto;\nNoDisplay=true\n";
    std::ofstream(profile.root() + "/config/mimeapps.list")
        << "[Default Applications]\nx-scheme-handler/mailto=test-mail.desktop\n";

    const std::string address = "mailto:team@example.com?subject=Spec%2042";
    seedBaseUrl(baseVia(server, playgroundPath({{"openExternal", Json::array({{{"url", address}}}).dump()}})));
    startClient();
    const auto answer = awaitResult(server, playgroundCall("openExternal"));
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["answer"], Json::parse(R"({"ok":true})")) << answer->dump();
    std::string line;
    ASSERT_TRUE(ChildProcess::pumpUntil([&] {
        std::ifstream in(opened);
        return static_cast<bool>(std::getline(in, line));
    })) << "the handler never ran";
    EXPECT_EQ(line, address);
}

// A frame of another origin inside an allowed page sees no bridge, and a message it posts
// straight to the handler is refused and changes nothing.
TEST_F(DesktopBridgeTest, FrameOfAnotherOriginIsRefused) {
    LauncherEntryListener launcher;
    DevServer other;
    other.start(0);
    // The page marks the end with a count of its own: the refused calls came before it.
    seedBaseUrl(baseVia(server, "/frames?badge=2&src=" + uriEscape(other.baseUrl() + "/frame-probe")));
    startClient();
    const auto report = awaitResult(other, [](const Json& r) { return r.value("page", "") == "frame-probe"; });
    ASSERT_TRUE(report) << "the frame posted nothing";
    EXPECT_EQ(report->value("top", true), false);
    EXPECT_EQ(report->value("hasBridge", true), false) << report->dump();
    const Json& direct = (*report)["direct"];
    EXPECT_EQ(direct.value("ok", true), false) << report->dump();
    // Refused for want of the token, without naming the server the client is set up for.
    EXPECT_EQ(direct.value("error", ""), "bridge calls are accepted only through the page's own bridge") << report->dump();
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return lastShown(launcher) == 2; })) << describe(shownCounts(launcher));
    for (const auto& u : launcher.updates()) EXPECT_NE(u.count, 5);
}

}  // namespace
}  // namespace zephra::testing
