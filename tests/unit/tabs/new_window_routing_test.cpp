#include "app/tabs/new_window_routing.h"

#include <gtest/gtest.h>

namespace zephra::app {
namespace {

struct RouteCase {
    std::optional<std::string> url;
    NewWindowRoute route;
};

class RouteForCreateWindowUrl : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteForCreateWindowUrl, SendsSignInHostsAndHostlessUrlsToThePopup) {
    const auto& c = GetParam();
    EXPECT_EQ(toString(routeForCreateWindowUrl(c.url)), toString(c.route)) << c.url.value_or("(absent)");
    EXPECT_EQ(isAuthPopupUrl(c.url), c.route == NewWindowRoute::authPopup) << c.url.value_or("(absent)");
}

using enum NewWindowRoute;
INSTANTIATE_TEST_SUITE_P(
    Table, RouteForCreateWindowUrl,
    ::testing::Values(
        // Each of the build's sign-in hosts.
        RouteCase{"https://accounts.google.com/o/oauth2/v2/auth?client_id=x", authPopup},
        RouteCase{"https://accounts.google.co.uk/signin", authPopup},
        RouteCase{"https://accounts.youtube.com/accounts/SetSID", authPopup},
        RouteCase{"https://oauth2.googleapis.com/token", authPopup},
        RouteCase{"https://www.googleapis.com/oauth2/v3/userinfo", authPopup},
        RouteCase{"https://content.googleapis.com/static/proxy.html", authPopup},
        // Subdomains at a dot boundary, letter case, ports.
        RouteCase{"https://eu.accounts.google.com/", authPopup},
        RouteCase{"https://a.b.accounts.google.com/x", authPopup},
        RouteCase{"https://ACCOUNTS.Google.COM/signin", authPopup},
        RouteCase{"https://accounts.google.com:443/", authPopup},
        // The same letters without the dot, parent domains and look-alikes.
        RouteCase{"https://evilaccounts.google.com/", newTab},
        RouteCase{"https://google.com/", newTab},
        RouteCase{"https://accounts.google.com.evil.test/", newTab},
        RouteCase{"https://mail.google.com/", newTab},
        RouteCase{"https://app.zephra.ai/specs/42", newTab},
        RouteCase{"http://127.0.0.1:8080/specs", newTab},
        // The host is where it is, not in the user part or the path.
        RouteCase{"https://accounts.google.com@evil.test/", newTab},
        RouteCase{"https://evil.test/accounts.google.com", newTab},
        // No URL, no host, or no URL that parses.
        RouteCase{std::nullopt, authPopup},
        RouteCase{"", authPopup},
        RouteCase{"about:blank", authPopup},
        RouteCase{"not a url", authPopup},
        RouteCase{"https://[::1/", authPopup},
        RouteCase{"file:///etc/passwd", authPopup}));

TEST(NewWindowRoute, TextFormNamesTheEnumeration) {
    EXPECT_EQ(toString(NewWindowRoute::authPopup), "NewWindowRoute.authPopup");
    EXPECT_EQ(toString(NewWindowRoute::newTab), "NewWindowRoute.newTab");
}

TEST(IsAuthPopupUrl, TakesTheHostsItIsGiven) {
    const std::string_view hosts[] = {"login.example.test"};
    EXPECT_TRUE(isAuthPopupUrl("https://login.example.test/", hosts));
    EXPECT_TRUE(isAuthPopupUrl("https://x.LOGIN.example.test/", hosts));
    EXPECT_FALSE(isAuthPopupUrl("https://accounts.google.com/", hosts));
    EXPECT_FALSE(isAuthPopupUrl("https://xlogin.example.test/", hosts));
}

}  // namespace
}  // namespace zephra::app
