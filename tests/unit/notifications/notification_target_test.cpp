#include "app/notifications/notification_target.h"

#include <gtest/gtest.h>

namespace zephra::app {
namespace {

struct Case {
    std::string payload;
    std::optional<std::string> url;
};

void expectTargets(const std::string& base, const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(notificationTargetUrl(c.payload, base), c.url) << c.payload << " on " << base;
}

TEST(NotificationTargetUrl, ResolvesAgainstTheBaseAndStaysOnTheServersOrigin) {
    expectTargets("https://app.zephra.test",
                  {
                      {"/acme/payments/specs/42", "https://app.zephra.test/acme/payments/specs/42"},
                      {"acme/specs/1", "https://app.zephra.test/acme/specs/1"},
                      {"?tab=2", "https://app.zephra.test/?tab=2"},
                      {"#notes", "https://app.zephra.test/#notes"},
                      {"../../specs/1", "https://app.zephra.test/specs/1"},
                      {"/x?q=%zz", "https://app.zephra.test/x?q=%zz"},
                      {"https://app.zephra.test/specs/1", "https://app.zephra.test/specs/1"},
                      {"HTTPS://APP.zephra.test:443/a", "https://APP.zephra.test/a"},
                      // Joined as text these left the server: "https://app.zephra.test@evil.example/".
                      {"@evil.example/", "https://app.zephra.test/@evil.example/"},
                      {".evil.example/", "https://app.zephra.test/.evil.example/"},
                      {":8443@evil.example/", "https://app.zephra.test/:8443@evil.example/"},
                      // Other origins, however they are written.
                      {"https://other.test/specs/1", std::nullopt},
                      {"//cdn.test/a", std::nullopt},
                      {"http://app.zephra.test/a", std::nullopt},
                      {"https://app.zephra.test:8443/a", std::nullopt},
                      {"https://app.zephra.test.evil.example/a", std::nullopt},
                      {"https://app.zephra.test@evil.example/a", std::nullopt},
                      {"https://evil.example\\@app.zephra.test/a", std::nullopt},
                      {"https:evil.example", std::nullopt},
                      // Script and other schemes would run in whatever site the active tab shows.
                      {"javascript:alert(document.cookie)", std::nullopt},
                      {"data:text/html,<script>alert(1)</script>", std::nullopt},
                      {"file:///etc/passwd", std::nullopt},
                      {"mailto:team@example.com", std::nullopt},
                  });
}

TEST(NotificationTargetUrl, BaseWithAPathAndAPort) {
    expectTargets("http://127.0.0.1:8080/app/",
                  {
                      {"specs/1", "http://127.0.0.1:8080/app/specs/1"},
                      {"/specs/1", "http://127.0.0.1:8080/specs/1"},
                      {"http://127.0.0.1:8080/other", "http://127.0.0.1:8080/other"},
                      {"http://127.0.0.1/other", std::nullopt},
                      {"http://localhost:8080/other", std::nullopt},
                  });
    EXPECT_EQ(notificationTargetUrl("/specs", "not a base"), std::nullopt);
}

}  // namespace
}  // namespace zephra::app
