#include "app/notifications/notification_target.h"

#include <gtest/gtest.h>

namespace zephra::app {
namespace {

TEST(NotificationTargetUrl, AbsoluteAsItIsOtherwiseUnderTheBaseAsWritten) {
    const std::string base = "https://app.zephra.test";
    struct Case {
        std::string payload, url;
    } cases[] = {
        {"/acme/payments/specs/42", "https://app.zephra.test/acme/payments/specs/42"},
        {"acme/specs/1", "https://app.zephra.testacme/specs/1"},
        {"?tab=2", "https://app.zephra.test?tab=2"},
        {"https://other.test/specs/1", "https://other.test/specs/1"},
        {"https://x.test/?q=%zz", "https://x.test/?q=%zz"},
        {"mailto:team@example.com", "mailto:team@example.com"},
        {"//cdn.test/a", "https://app.zephra.test//cdn.test/a"},
    };
    for (const auto& c : cases) EXPECT_EQ(notificationTargetUrl(c.payload, base), c.url) << c.payload;
    EXPECT_EQ(notificationTargetUrl("/specs", base + "/"), base + "//specs");
}

}  // namespace
}  // namespace zephra::app
