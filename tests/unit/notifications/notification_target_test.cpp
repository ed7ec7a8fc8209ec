#include "app/notifications/notification_target.h"

#include <gtest/gtest.h>

namespace zephra::app {
namespace {

TEST(NotificationTargetUrl, AbsoluteAsItIsOtherwiseUnderTheBaseAsWritten) {
    const std::string base = "https://app.zephra.test";
    struct Case {
        std::string payload;
        std::optional<std::string> url;
    } cases[] = {
        {"/acme/payments/specs/42", "https://app.zephra.test/acme/payments/specs/42"},
        {"acme/specs/1", "https://app.zephra.testacme/specs/1"},
        {"?tab=2", "https://app.zephra.test?tab=2"},
        {"https://other.test/specs/1", "https://other.test/specs/1"},
        {"https://x.test/?q=%zz", "https://x.test/?q=%zz"},
        {"HTTPS://x.test/a", "HTTPS://x.test/a"},
        // Script and other schemes would run in whatever site the active tab shows.
        {"javascript:alert(document.cookie)", std::nullopt},
        {"data:text/html,<script>alert(1)</script>", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"mailto:team@example.com", std::nullopt},
        {"//cdn.test/a", "https://app.zephra.test//cdn.test/a"},
    };
    for (const auto& c : cases) EXPECT_EQ(notificationTargetUrl(c.payload, base), c.url) << c.payload;
    EXPECT_EQ(notificationTargetUrl("/specs", base + "/"), std::optional<std::string>(base + "//specs"));
}

}  // namespace
}  // namespace zephra::app
