#include "app/permissions/permission_store.h"

#include "plugins/preferences/preference_store.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_dir.h"

namespace zephra::app {
namespace {

using testing::TempDir;
using Json = nlohmann::ordered_json;

constexpr const char* site = "http://127.0.0.1:8080";

struct StoreFixture : ::testing::Test {
    TempDir dir;
    std::string path = dir.file("preferences.json");
    std::vector<std::unique_ptr<plugins::PreferenceStore>> opened;
    // A store of the file as it is now, as a new run opens it.
    plugins::Preferences* prefs() {
        opened.push_back(std::make_unique<plugins::PreferenceStore>(plugins::PreferenceStore::open(path)));
        return opened.back().get();
    }
    Json file() {
        std::ifstream in(path);
        return Json::parse(in);
    }
};

// Both answers outlive the store: a new store on the same file gives them back, per kind.
TEST_F(StoreFixture, DecisionsSurviveANewStore) {
    {
        PermissionStore store(prefs());
        store.remember(site, PermissionKind::microphone, Decision::allow);
        store.remember(site, PermissionKind::camera, Decision::deny);
    }
    PermissionStore again(prefs());
    EXPECT_EQ(again.decision(site, PermissionKind::microphone), Decision::allow);
    EXPECT_EQ(again.decision(site, PermissionKind::camera), Decision::deny);
    EXPECT_EQ(again.decision(site, PermissionKind::notifications), std::nullopt);
    EXPECT_EQ(again.decision("http://other.test", PermissionKind::microphone), std::nullopt);
    EXPECT_EQ(file()[sitePermissionsKey], (Json{{site, {{"microphone", "allow"}, {"camera", "deny"}}}}));
}

// Forgetting a decision asks again; a site with nothing left leaves the file.
TEST_F(StoreFixture, ForgettingRemovesTheDecisionAndAnEmptySite) {
    PermissionStore store(prefs());
    int changes = 0;
    store.addListener([&] { ++changes; });
    store.remember(site, PermissionKind::microphone, Decision::allow);
    store.remember(site, PermissionKind::location, Decision::deny);
    store.forget(site, PermissionKind::microphone);
    EXPECT_EQ(store.decision(site, PermissionKind::microphone), std::nullopt);
    EXPECT_EQ(store.decision(site, PermissionKind::location), Decision::deny);
    store.forget(site, PermissionKind::location);
    store.forget(site, PermissionKind::location);  // nothing left to forget: no change
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(file()[sitePermissionsKey], Json::object());
    EXPECT_TRUE(store.all().empty());
}

// What a later version (or a hand) wrote stays in the file and counts as undecided; the other
// keys of the file are not touched.
TEST_F(StoreFixture, EntriesItDoesNotKnowAreKept) {
    std::ofstream(path) << R"({"zephra.page_zoom":{"x":1.5},"zephra.site_permissions":{)"
                           R"("http://127.0.0.1:8080":{"midi":"allow","microphone":"maybe","camera":"allow"},"odd":7}})";
    PermissionStore store(prefs());
    EXPECT_EQ(store.decision(site, PermissionKind::microphone), std::nullopt);
    EXPECT_EQ(store.decision(site, PermissionKind::camera), Decision::allow);
    EXPECT_EQ(store.all().size(), 1u);
    store.remember(site, PermissionKind::notifications, Decision::deny);
    const Json stored = file();
    EXPECT_EQ(stored["zephra.page_zoom"], (Json{{"x", 1.5}}));
    EXPECT_EQ(stored[sitePermissionsKey]["odd"], 7);
    EXPECT_EQ(stored[sitePermissionsKey][site],
              (Json{{"midi", "allow"}, {"microphone", "maybe"}, {"camera", "allow"}, {"notifications", "deny"}}));
}

TEST_F(StoreFixture, OriginsWithADecisionOnNotifications) {
    PermissionStore store(prefs());
    store.remember("https://a.test", PermissionKind::notifications, Decision::allow);
    store.remember("https://b.test", PermissionKind::notifications, Decision::deny);
    store.remember("https://c.test", PermissionKind::microphone, Decision::allow);
    EXPECT_EQ(store.originsWith(PermissionKind::notifications, Decision::allow), std::vector<std::string>{"https://a.test"});
    EXPECT_EQ(store.originsWith(PermissionKind::notifications, Decision::deny), std::vector<std::string>{"https://b.test"});
}

}  // namespace
}  // namespace zephra::app
