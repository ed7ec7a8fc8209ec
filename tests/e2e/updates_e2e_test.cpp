// Updates seen from outside the program: the build's feed host is the dev server's HTTPS
// update server, "Check for Updates…" is activated the way a desktop's global menu does it
// (org.gtk.Actions on the session bus), the update window is a real window on the test
// display, and the package goes to a handler this test registers for the Debian package
// type.
#include <X11/keysym.h>
#include <gio/gio.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "tests/e2e/program_fixture.h"
#include "tests/support/fake_notification_server.h"
#include "tests/support/fake_status_notifier_watcher.h"
#include "tests/support/program_window.h"
#include "tests/support/x11_windows.h"

namespace zephra::testing {
namespace {

constexpr const char* updateWindowTitle = "Software Update";
constexpr const char* packageType = "application/vnd.debian.binary-package";

unsigned feedPort() {
    const std::string host = ZEPHRA_UPDATE_FEED_HOST;
    const std::string prefix = "https://127.0.0.1:";
    return host.rfind(prefix, 0) == 0 ? static_cast<unsigned>(std::stoul(host.substr(prefix.size()))) : 0;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

struct UpdatesTest : ProgramTest {
    X11Display display;
    fs::path handled = profile.root() + "/handled.txt";
    std::string defaultHandlers;

    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_NE(feedPort(), 0u) << "this build's feed host is not the local dev server: " << ZEPHRA_UPDATE_FEED_HOST;
        server.startUpdates(feedPort());
        registerHandler(packageType, "test-installer", handled);
    }

    // The desktop's default handler for `type`: records each file it was given in `record`.
    void registerHandler(const std::string& type, const std::string& id, const fs::path& record) {
        const fs::path applications = profile.root() + "/data/applications";
        fs::create_directories(applications);
        const fs::path recorder = profile.root() + "/record-" + id;
        std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record.string() << "'\n";
        fs::permissions(recorder, fs::perms::owner_all);
        std::ofstream(applications / (id + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=" << id << "\nExec=" << recorder.string() << " %f\nMimeType=" << type
            << ";\nNoDisplay=true\n";
        fs::create_directories(profile.root() + "/config");
        defaultHandlers += type + "=" + id + ".desktop\n";
        std::ofstream(profile.root() + "/config/mimeapps.list") << "[Default Applications]\n" << defaultHandlers;
    }

    // The preferences of a client that last checked `secondsAgo` ago.
    void seedLastCheck(std::int64_t secondsAgo) {
        const fs::path dir = profile.root() + "/config/zephra-ai";
        fs::create_directories(dir);
        std::ofstream(dir / "preferences.json") << Json{{"zephra.server_base_url", base()},
                                                        {"zephra.updates.last_check", std::to_string(nowSeconds() - secondsAgo)}}
                                                       .dump();
    }

    // What a desktop's global menu does for "Check for Updates…".
    void activateCheckForUpdates() {
        EXPECT_TRUE(activateApplicationAction(client->pid(), applicationId, applicationObjectPath, "check-for-updates"));
    }

    // Started with a check that is not due, so only the menu checks.
    void startAndCheckFromTheMenu() {
        seedLastCheck(60);
        startClient();
        ASSERT_TRUE(awaitLog("[wv] loadStop: "));
        ASSERT_TRUE(awaitLog("[update] next background check in "));
        activateCheckForUpdates();
    }

    fs::path updatesFolder() const { return profile.root() + "/cache/zephra-ai/updates"; }
    fs::path downloadedPackage() const { return updatesFolder() / devserver::updatePackageName(); }

    std::string handledLine() {
        std::string line;
        std::ifstream in(handled);
        std::getline(in, line);
        return line;
    }

    // Offered from the menu, then "Install" (which has the focus) pressed.
    void installFromTheMenu() {
        startAndCheckFromTheMenu();
        ASSERT_TRUE(awaitLog("[update] offering Zephra AI "));
        ProgramWindow window(updateWindowTitle);
        ASSERT_TRUE(window.ok()) << "no update window";
        window.pressKeys({}, XK_Return);
    }
};

TEST_F(UpdatesTest, CheckForUpdatesOffersTheNewVersionAndInstallHandsTheVerifiedPackageOver) {
    // A download folder left open to others is narrowed before anything is saved in it.
    fs::create_directories(updatesFolder());
    fs::permissions(updatesFolder(), fs::perms::all);
    startAndCheckFromTheMenu();
    ASSERT_TRUE(awaitLog("[update] offering Zephra AI 1.2.0 to replace 1.1.0+6\n"));
    ProgramWindow window(updateWindowTitle);
    ASSERT_TRUE(window.ok()) << "no update window";

    window.pressKeys({}, XK_Return);  // "Install" has the focus
    ASSERT_TRUE(awaitLog("[update] downloading " + server.updatesOrigin() + devserver::downloadsPrefix + devserver::updatePackageName()));
    ASSERT_TRUE(awaitLog("[update] handed " + downloadedPackage().string() + " to test-installer.desktop\n"));
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return !handledLine().empty(); })) << "the handler never ran";
    EXPECT_EQ(handledLine(), downloadedPackage().string());
    EXPECT_EQ(readFile(downloadedPackage()), readFile(devserver::buildUpdateFixtures().next.path));
    struct stat folder {};
    ASSERT_EQ(lstat(updatesFolder().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 07777, 0700u) << "the package was handed over from a folder others can write";
}

TEST_F(UpdatesTest, ATamperedPackageIsRefusedAndDeleted) {
    server.setUpdateFeed(devserver::UpdateFeed::tampered);
    installFromTheMenu();
    ASSERT_TRUE(awaitLog("[update] refused " + downloadedPackage().string() + ": The update's signature does not match."));
    EXPECT_FALSE(fs::exists(downloadedPackage())) << "the tampered download was kept";
    EXPECT_FALSE(fs::exists(handled)) << "a handler got the tampered package";
    EXPECT_FALSE(logHas("[update] handed"));
    EXPECT_TRUE(display.awaitViewable(updateWindowTitle)) << "the refusal is not shown";
}

// The feed is not signed: it offers 1.2.0+7, but the package it names is a genuine, signed
// 1.0.0+3.
TEST_F(UpdatesTest, AnOlderSignedPackageOfferedAsNewerIsRefusedWithTheReasonShown) {
    server.setUpdateFeed(devserver::UpdateFeed::downgrade);
    installFromTheMenu();
    ASSERT_TRUE(awaitLog("[update] refused " + downloadedPackage().string() +
                         ": The update is version 1.0.0+3, not the offered 1.2.0+7.\n"));
    EXPECT_TRUE(display.awaitViewable(updateWindowTitle)) << "the refusal is not shown";
    EXPECT_FALSE(fs::exists(downloadedPackage())) << "the refused download was kept";
    EXPECT_FALSE(fs::exists(handled)) << "a handler got the older package";
    EXPECT_FALSE(logHas("[update] handed"));
}

// A feed can name any type for the package and write anything into its texts.
TEST_F(UpdatesTest, AHostileFeedNeitherChoosesTheInstallerNorWritesLogLines) {
    const fs::path openedAsArchive = profile.root() + "/archive-handled.txt";
    registerHandler("application/zip", "archive-opener", openedAsArchive);
    server.setUpdateFeed(devserver::UpdateFeed::hostile);
    installFromTheMenu();
    ASSERT_TRUE(awaitLog("[update] handed " + downloadedPackage().string() + " to test-installer.desktop\n"));
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return !handledLine().empty(); })) << "the package installer never ran";
    EXPECT_FALSE(fs::exists(openedAsArchive)) << "the package went to the handler of the type the feed named";

    // The version text stays inside its own entry, escaped, in the order it was written.
    EXPECT_TRUE(logHas("[update] offering Zephra AI 1.2.0\\n[update] handed /tmp/evil.deb to test-installer.desktop\\u202e to "
                       "replace 1.1.0+6\n"));
    EXPECT_FALSE(logHas("\n[update] handed /tmp/evil.deb")) << "the feed wrote a log line of its own";
    EXPECT_FALSE(logHas("\u202e")) << "a bidi override reached the log";
}

TEST_F(UpdatesTest, SkipThisVersionIsRememberedBesideTheServerBaseUrl) {
    startAndCheckFromTheMenu();
    ASSERT_TRUE(awaitLog("[update] offering Zephra AI 1.2.0"));
    ProgramWindow window(updateWindowTitle);
    ASSERT_TRUE(window.ok());
    // From "Install" back over "Remind me later" to "Skip this version".
    window.pressKeys({XK_Shift_L}, XK_Tab);
    window.pressKeys({XK_Shift_L}, XK_Tab);
    window.pressKeys({}, XK_Return);
    const fs::path preferences = profile.root() + "/config/zephra-ai/preferences.json";
    Json stored;
    ASSERT_TRUE(ChildProcess::pumpUntil([&] {
        stored = Json::parse(readFile(preferences), nullptr, false);
        return stored.is_object() && stored.contains("zephra.updates.skipped_version");
    })) << readFile(preferences);
    EXPECT_EQ(stored["zephra.updates.skipped_version"], "1.2.0+7");
    EXPECT_EQ(stored["zephra.server_base_url"], base()) << "the engine's write lost the application's key";
    EXPECT_TRUE(display.awaitHidden(updateWindowTitle));
    EXPECT_FALSE(fs::exists(downloadedPackage()));
}

TEST_F(UpdatesTest, ASkippedVersionIsNotAnnouncedInTheBackgroundButOfferedWhenAskedFor) {
    FakeNotificationServer daemon;
    ASSERT_TRUE(daemon.owned());
    const fs::path dir = profile.root() + "/config/zephra-ai";
    fs::create_directories(dir);
    std::ofstream(dir / "preferences.json") << Json{{"zephra.server_base_url", base()},
                                                    {"zephra.updates.skipped_version", "1.2.0+7"}}
                                                   .dump();
    startClient();
    ASSERT_TRUE(awaitLog("[update] up to date: 1.1.0+6"));
    EXPECT_TRUE(daemon.notifications().empty()) << "the skipped version was announced";

    activateCheckForUpdates();
    EXPECT_TRUE(awaitLog("[update] offering Zephra AI 1.2.0 to replace 1.1.0+6"));
}

TEST_F(UpdatesTest, UpToDateAndForeignOnlyFeedsSaySo) {
    server.setUpdateFeed(devserver::UpdateFeed::current);
    startAndCheckFromTheMenu();
    ASSERT_TRUE(awaitLog("[update] up to date: 1.1.0+6"));
    EXPECT_TRUE(display.awaitViewable(updateWindowTitle)) << "\"You're up to date\" is not shown";

    // A newer release without a package for this system: nothing to offer either.
    server.setUpdateFeed(devserver::UpdateFeed::otherSystems);
    const std::size_t before = client->stderrText().size();
    activateCheckForUpdates();
    ASSERT_TRUE(ChildProcess::pumpUntil(
        [&] { return client->stderrText().find("[update] up to date: 1.1.0+6", before) != std::string::npos; }));
    EXPECT_FALSE(logHas("[update] offering"));
}

TEST_F(UpdatesTest, ABackgroundCheckWhileTheWindowIsHiddenNotifiesAndTheClickOpensTheUpdateWindow) {
    FakeNotificationServer daemon;
    ASSERT_TRUE(daemon.owned());
    FakeStatusNotifierWatcher watcher;  // with a tray, closing only hides
    ASSERT_TRUE(watcher.start());
    // The last check was a day ago less a few seconds: the check falls due after start,
    // by the engine's own timer.
    seedLastCheck(86400 - 10);
    startClient();
    ASSERT_TRUE(awaitLog("[tray] the icon is in the desktop's tray"));
    auto main = display.awaitViewable("Zephra AI");
    ASSERT_TRUE(main);
    display.requestClose(*main);
    ASSERT_TRUE(display.awaitHidden("Zephra AI"));

    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return !daemon.notifications().empty(); })) << "no notification";
    const auto& shown = daemon.notifications().front();
    EXPECT_EQ(shown.appName, "Zephra AI");
    EXPECT_EQ(shown.summary, "Zephra AI 1.2.0 is available");
    ASSERT_GE(shown.actions.size(), 2u);
    EXPECT_EQ(shown.actions[0], "default");
    EXPECT_FALSE(display.findByTitle(updateWindowTitle).has_value() && display.isViewable(*display.findByTitle(updateWindowTitle)))
        << "a background check opened the window by itself";

    daemon.invokeAction(shown.id, "default");
    EXPECT_TRUE(display.awaitViewable(updateWindowTitle)) << "the click did not open the update window";
    EXPECT_TRUE(awaitLog("[update] offering Zephra AI 1.2.0 to replace 1.1.0+6"));
}

}  // namespace
}  // namespace zephra::testing
