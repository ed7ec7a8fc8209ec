#include "app/preferences/preference_schema.h"

#include "plugins/preferences/preference_store.h"

#include <gtest/gtest.h>

#include "tests/support/captured_log.h"
#include "tests/support/temp_dir.h"

namespace zephra::app {
namespace {

using Json = nlohmann::ordered_json;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;

struct PreferenceSchemaTest : ::testing::Test {
    TempDir dir;
    std::string path = dir.file("zephra-ai/preferences.json");
    testing::CapturedLog log;

    std::vector<std::unique_ptr<plugins::PreferenceStore>> stores;  // one per start of the program

    UserPreferences open() {
        stores.push_back(std::make_unique<plugins::PreferenceStore>(plugins::PreferenceStore::open(path)));
        return UserPreferences(stores.back().get());
    }
    Json file() { return Json::parse(readFile(path)); }
};

TEST_F(PreferenceSchemaTest, AMissingFileReadsEveryDefaultAndEveryDefaultIsValid) {
    auto preferences = open();
    for (const auto* key : prefs::allPreferenceKeys()) {
        SCOPED_TRACE(key->key);
        EXPECT_TRUE(key->valid(key->defaultValue));
        EXPECT_EQ(preferences.value(*key), key->defaultValue);
    }
    EXPECT_TRUE(preferences.flag(prefs::keepRunningInTray));
    EXPECT_TRUE(preferences.flag(prefs::reopenTabs));
    EXPECT_EQ(preferences.text(prefs::proxyMode), "system");
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(PreferenceSchemaTest, ABadValueReadsAsTheDefaultWithOneLogLine) {
    struct Case {
        const PreferenceKey& key;
        Json stored;
    } cases[] = {
        {prefs::keepRunningInTray, "yes"},
        {prefs::keepRunningInTray, 1},
        {prefs::proxyMode, "automatic"},
        {prefs::proxyHttp, "proxy.example"},
        {prefs::proxyHttp, "proxy.example:0"},
        {prefs::proxyHttp, "proxy.example:65536"},
        {prefs::proxySocks, "host:80/path"},
        {prefs::downloadFolder, "relative/folder"},
        {prefs::doNotDisturbUntil, -2},
        {prefs::doNotDisturbUntil, 1.5},
        {prefs::spellingLanguages, Json::array({"en_US", 3})},
        {prefs::openTabs, Json{{"urls", "http://x/"}, {"active", 0}}},
        {prefs::openTabs, Json::array()},
        {prefs::hardwareAcceleration, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.key + (" = " + c.stored.dump()));
        writeFile(path, Json{{c.key.key, c.stored}}.dump());
        log.lines.clear();
        auto preferences = open();
        EXPECT_EQ(preferences.value(c.key), c.key.defaultValue);
        EXPECT_EQ(preferences.value(c.key), c.key.defaultValue);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.key.key), std::string::npos) << log.lines[0];
        // The file keeps what it held until the user chooses anew.
        EXPECT_EQ(file()[c.key.key], c.stored);
    }
}

TEST_F(PreferenceSchemaTest, ValidStoredValuesAreRead) {
    writeFile(path, R"({"zephra.proxy.mode": "manual", "zephra.proxy.http": "[::1]:3128", "zephra.downloads.folder": "/data/in",
                        "zephra.notifications.do_not_disturb_until": -1, "zephra.spelling.languages": ["de_DE", "en_GB"]})");
    auto preferences = open();
    EXPECT_EQ(preferences.text(prefs::proxyMode), "manual");
    EXPECT_EQ(preferences.text(prefs::proxyHttp), "[::1]:3128");
    EXPECT_EQ(preferences.text(prefs::downloadFolder), "/data/in");
    EXPECT_EQ(preferences.number(prefs::doNotDisturbUntil), -1);
    EXPECT_EQ(preferences.texts(prefs::spellingLanguages), (std::vector<std::string>{"de_DE", "en_GB"}));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(PreferenceSchemaTest, ChangesAreStoredBesideUnknownKeysAndInvalidOnesRefused) {
    writeFile(path, R"({"someone.else": {"nested": [1, 2]}, "zephra.server_base_url": "http://x.test"})");
    auto preferences = open();
    int notified = 0;
    preferences.addListener([&] { ++notified; });

    EXPECT_TRUE(preferences.set(prefs::keepRunningInTray, false));
    EXPECT_FALSE(preferences.set(prefs::proxyMode, "sometimes"));
    EXPECT_FALSE(preferences.set(prefs::proxyHttp, "no-port"));
    EXPECT_EQ(notified, 1);

    const auto stored = file();
    EXPECT_EQ(stored["someone.else"], (Json{{"nested", {1, 2}}}));
    EXPECT_EQ(stored["zephra.server_base_url"], "http://x.test");
    EXPECT_EQ(stored["zephra.window.keep_running_in_tray"], false);
    EXPECT_FALSE(stored.contains("zephra.proxy.mode"));
    EXPECT_FALSE(open().flag(prefs::keepRunningInTray));
}

TEST_F(PreferenceSchemaTest, AFailingWriteKeepsTheValueForThisRunAndSaysSoOnce) {
    writeFile(path, "{}");
    auto preferences = open();
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);  // a folder where the file should be: no write can succeed
    EXPECT_TRUE(preferences.set(prefs::showNotifications, false));
    EXPECT_TRUE(preferences.set(prefs::askWhereToSave, true));
    EXPECT_FALSE(preferences.flag(prefs::showNotifications));
    EXPECT_TRUE(preferences.flag(prefs::askWhereToSave));
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(HostAndPort, AcceptsHostsWithAPortInRange) {
    struct Case {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true}, {"proxy:8080", true}, {"10.0.0.1:1", true}, {"[::1]:65535", true},
        {"proxy", false}, {":8080", false}, {"proxy:", false}, {"proxy:0", false}, {"proxy:99999", false},
        {"proxy:80a", false}, {"user@proxy:80", false}, {"pro xy:80", false}, {"proxy/x:80", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isHostAndPort(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace zephra::app
