#include "app/permissions/permission_words.h"

#include <gtest/gtest.h>

namespace zephra::app {
namespace {

TEST(PermissionWords, QuestionsNameTheSiteAndWhatItAsksInPlainWords) {
    using K = PermissionKind;
    const struct {
        std::string origin;
        std::vector<K> kinds;
        std::string detail;
        std::string question;
    } cases[] = {
        {"http://127.0.0.1:8080", {K::microphone}, "", "127.0.0.1:8080 wants to use your microphone"},
        {"https://example.com", {K::microphone, K::camera}, "", "example.com wants to use your microphone and camera"},
        {"https://example.com", {K::screen}, "", "example.com wants to share your screen"},
        {"https://example.com", {K::microphone, K::notifications}, "",
         "example.com wants to use your microphone and show notifications"},
        {"https://example.com", {K::notifications, K::location, K::clipboard}, "",
         "example.com wants to show notifications, know your location and see text and images you copy"},
        {"https://example.com", {K::websiteData}, "tracker.test", "example.com wants to use cookies and site data of tracker.test here"},
        {"file://", {K::camera}, "", "file:// wants to use your camera"},
    };
    for (const auto& c : cases) EXPECT_EQ(permissionQuestion(c.origin, c.kinds, c.detail), c.question);
}

// Every kind has its own stored name, and reading it back gives the kind.
TEST(PermissionWords, KeysGoBothWays) {
    for (int i = 0; i <= static_cast<int>(PermissionKind::protectedMedia); ++i) {
        const auto kind = static_cast<PermissionKind>(i);
        EXPECT_EQ(permissionKindFromKey(permissionKey(kind)), kind) << permissionKey(kind);
    }
    EXPECT_EQ(permissionKindFromKey("Microphone"), std::nullopt);
}

}  // namespace
}  // namespace zephra::app
