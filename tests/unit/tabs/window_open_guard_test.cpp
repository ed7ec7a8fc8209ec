#include "app/tabs/window_open_guard.h"

#include <gtest/gtest.h>

namespace zephra::app {
namespace {

using enum NewWindowRoute;

struct SchemeCase {
    std::optional<std::string> url;
    NewWindowRoute route;
    std::optional<std::string> refusal;  // the line, or nothing when it opens
};

class WindowOpenGuardSchemes : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(WindowOpenGuardSchemes, OpensWebAddressesAndBlankSignInWindowsOnly) {
    const auto& c = GetParam();
    WindowOpenGuard guard;
    EXPECT_EQ(guard.refusal({"tab-0", c.url, 1}, c.route), c.refusal) << c.url.value_or("(absent)");
}

INSTANTIATE_TEST_SUITE_P(
    Table, WindowOpenGuardSchemes,
    ::testing::Values(
        SchemeCase{"https://app.zephra.test/specs/1", newTab, std::nullopt},
        SchemeCase{"http://127.0.0.1:8080/specs", newTab, std::nullopt},
        SchemeCase{"HTTPS://accounts.google.com/", authPopup, std::nullopt},
        SchemeCase{std::nullopt, authPopup, std::nullopt},
        SchemeCase{"", authPopup, std::nullopt},
        SchemeCase{"about:blank", authPopup, std::nullopt},
        SchemeCase{"about:blank", newTab, "[wv] refused a window without an address: about:blank"},
        SchemeCase{"file:///etc/passwd", authPopup, "[wv] refused a window for a file: address: file:///etc/passwd"},
        SchemeCase{"data:text/html,<b>x</b>", authPopup, "[wv] refused a window for a data: address: data:text/html,<b>x</b>"},
        SchemeCase{"javascript:alert(1)", authPopup, "[wv] refused a window for a javascript: address: javascript:alert(1)"},
        SchemeCase{"blob:https://app.zephra.test/0b1c", newTab,
                   "[wv] refused a window for a blob: address: blob:https://app.zephra.test/0b1c"},
        SchemeCase{"about:srcdoc", authPopup, "[wv] refused a window for a about: address: about:srcdoc"},
        SchemeCase{"not a url", authPopup, "[wv] refused a window for a non-URL address: not a url"},
        SchemeCase{"https://[::1/", authPopup, "[wv] refused a window for an address that does not parse: https://[::1/"}));

TEST(WindowOpenGuard, OneWindowPerUserGestureOfEachView) {
    WindowOpenGuard guard;
    const std::string first = "tab-0", second = "tab-1";
    const std::string url = "https://app.zephra.test/specs";
    EXPECT_EQ(guard.refusal({first, url, std::nullopt}, newTab), "[wv] refused a window opened without a user gesture: " + url);
    EXPECT_EQ(guard.refusal({first, url, 7}, newTab), std::nullopt);
    EXPECT_EQ(guard.refusal({first, url, 7}, newTab), "[wv] refused a second window for one user gesture: " + url);
    EXPECT_EQ(guard.refusal({first, url, 7}, authPopup), "[wv] refused a second window for one user gesture: " + url);
    // Another view's gestures are its own; the next press opens one again.
    EXPECT_EQ(guard.refusal({second, url, 7}, newTab), std::nullopt);
    EXPECT_EQ(guard.refusal({first, url, 8}, newTab), std::nullopt);
    // A refused address spends no gesture.
    EXPECT_TRUE(guard.refusal({first, std::string("file:///x"), 9}, newTab));
    EXPECT_EQ(guard.refusal({first, url, 9}, newTab), std::nullopt);
    guard.forget(first);
    EXPECT_EQ(guard.refusal({first, url, 9}, newTab), std::nullopt);
}

}  // namespace
}  // namespace zephra::app
