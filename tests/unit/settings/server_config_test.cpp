#include "app/settings/server_config.h"

#include <gtest/gtest.h>

#include "app/settings/build_settings.h"
#include "app/support/debug_log.h"
#include "plugins/preferences/preference_store.h"
#include "tests/support/temp_dir.h"

namespace zephra::app {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

const std::string production = settings::productionBaseUrl;

struct ServerConfigTest : ::testing::Test {
    TempDir dir;
    std::string path = dir.file("zephra-ai/preferences.json");
    std::vector<std::string> log;

    void SetUp() override {
        setDebugLogSink([this](std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override { setDebugLogSink(nullptr); }

    std::optional<plugins::PreferenceStore> prefs;  // the process's one store, opened as the host opens it

    plugins::PreferenceStore& openStore(const std::string& at) {
        prefs.emplace(plugins::PreferenceStore::openOrEmpty(at));
        return *prefs;
    }
    std::unique_ptr<ServerConfig> load() { return ServerConfig::load(openStore(path)).result(); }
    void store(const std::string& json) { writeFile(path, json); }
};

TEST_F(ServerConfigTest, LoadTakesTheStoredValueOrProduction) {
    struct Case {
        const char* name;
        const char* file;  // null: no file
        std::string baseUrl;
    } cases[] = {
        {"no file", nullptr, production},
        {"no entry", R"({"other": 1})", production},
        {"empty string", R"({"zephra.server_base_url": ""})", production},
        {"stored as is, spaces kept", R"({"zephra.server_base_url": "  https://x.test/ "})", "  https://x.test/ "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        if (c.file) store(c.file);
        EXPECT_EQ(load()->baseUrl(), c.baseUrl);
    }
}

TEST_F(ServerConfigTest, HomeUrlDropsTrailingSlashesAndAppendsSpecs) {
    struct Case {
        const char* base;
        const char* home;
    } cases[] = {
        {"https://a.test", "https://a.test/specs"},
        {"https://a.test/", "https://a.test/specs"},
        {"https://a.test///", "https://a.test/specs"},
        {"https://a.test/team/", "https://a.test/team/specs"},
        {"https://a.test/x/y", "https://a.test/x/y/specs"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ServerConfig(c.base, nullptr).homeUrl(), c.home);
    }
    EXPECT_EQ(ServerConfig(std::nullopt, nullptr).homeUrl(), production + "/specs");
}

TEST_F(ServerConfigTest, UpdateTrimsNotifiesBeforeWritingAndPersists) {
    auto config = load();
    std::vector<std::string> fileAtNotify;
    config->addListener([&] { fileAtNotify.push_back(readFile(path)); });

    config->update("  https://staging.test \n").result();
    EXPECT_EQ(config->baseUrl(), "https://staging.test");
    ASSERT_EQ(fileAtNotify.size(), 1u);
    EXPECT_EQ(fileAtNotify[0], "");  // listeners ran before the write
    EXPECT_EQ(load()->baseUrl(), "https://staging.test");
}

TEST_F(ServerConfigTest, BlankOrUnchangedTextNeitherNotifiesNorWrites) {
    store(R"({"zephra.server_base_url": "https://a.test"})");
    auto config = load();
    int notified = 0;
    config->addListener([&] { ++notified; });
    for (const char* text : {"", "   ", "\t\n", "https://a.test", " https://a.test "}) {
        config->update(text).result();
    }
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(readFile(path), R"({"zephra.server_base_url": "https://a.test"})");
    config->update("https://A.test").result();  // case matters
    EXPECT_EQ(notified, 1);
}

// A store that cannot be written (its folder is a file, which stops root too) keeps the
// program going with the new values, and says so in the log once.
TEST_F(ServerConfigTest, FailingWriteKeepsTheValueAndIsLoggedOnce) {
    writeFile(dir.file("blocker"), "");
    auto config = ServerConfig::load(openStore(dir.file("blocker/preferences.json"))).result();
    int notified = 0;
    config->addListener([&] { ++notified; });
    EXPECT_NO_THROW(config->update("https://b.test").result());
    EXPECT_NO_THROW(config->update("https://c.test").result());
    EXPECT_EQ(config->baseUrl(), "https://c.test");
    EXPECT_EQ(notified, 2);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].starts_with("[settings] cannot save the server base URL (")) << log[0];
}

TEST_F(ServerConfigTest, UnreadableStoreFailsLoadButTheAppStartsAtProduction) {
    store("{not json");
    EXPECT_THROW(load(), plugins::PreferenceStoreError);

    auto config = loadServerConfigOrDefault(&openStore(path));
    EXPECT_EQ(config->baseUrl(), production);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].rfind("[settings] ", 0), 0u) << log[0];
}

TEST_F(ServerConfigTest, ValueOfAnotherTypeFallsBackAndSavingKeepsTheOtherKeys) {
    store(R"({"window": {"w": 1}, "zephra.server_base_url": 42})");
    auto config = loadServerConfigOrDefault(&openStore(path));
    EXPECT_EQ(config->baseUrl(), production);
    EXPECT_EQ(log.size(), 1u);
    config->update("https://c.test").result();
    const auto saved = readFile(path);
    EXPECT_NE(saved.find("\"window\""), std::string::npos) << saved;
    EXPECT_EQ(load()->baseUrl(), "https://c.test");
}

}  // namespace
}  // namespace zephra::app
