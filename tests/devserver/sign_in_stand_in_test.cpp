// The sign-in stand-in on its own origin and the app's side of the flow, over HTTP.
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include "devserver/dev_server.h"
#include "devserver/route_sign_in.h"
#include "tests/devserver/http_fetch.h"

namespace zephra::devserver {
namespace {

using testing::fetch;
using testing::FetchOptions;

struct SignInStandInTest : ::testing::Test {
    DevServer server;
    SoupSession* session = soup_session_new();
    void SetUp() override { server.start(0); }
    void TearDown() override { g_object_unref(session); }

    std::string callback() const { return server.baseUrl() + "/sign-in/callback"; }
    std::string escaped(const std::string& text) {
        gchar* e = g_uri_escape_string(text.c_str(), nullptr, FALSE);
        std::string result = e;
        g_free(e);
        return result;
    }
};

TEST_F(SignInStandInTest, ListensOnItsOwnHostAndPort) {
    EXPECT_EQ(server.signInOrigin().rfind(std::string("http://") + signInStandInHost + ":", 0), 0u);
    EXPECT_NE(server.signInOrigin(), server.baseUrl());
    const auto page = fetch(session, server.signInOrigin() + "/authorize?return=" + escaped(callback()));
    EXPECT_EQ(page.status, 200u);
    EXPECT_NE(page.body.find("<title>Sign-in stand-in</title>"), std::string::npos);
    // The app's pages are not the stand-in's.
    EXPECT_EQ(fetch(session, server.signInOrigin() + "/specs").status, 404u);
    // The app's sign-in page knows where the stand-in is.
    EXPECT_NE(fetch(session, server.baseUrl() + "/sign-in").body.find(server.signInOrigin()), std::string::npos);
}

TEST_F(SignInStandInTest, ContinueRedirectsBackToTheAppWhichSetsTheSessionCookie) {
    FetchOptions noFollow;
    noFollow.followRedirects = false;
    const auto back = fetch(session, server.signInOrigin() + "/authorize/continue?return=" + escaped(callback()), noFollow);
    EXPECT_EQ(back.status, 302u);
    ASSERT_TRUE(back.header("Location"));
    EXPECT_EQ(back.header("Location")->rfind(callback() + "?code=", 0), 0u);

    const auto landed = fetch(session, *back.header("Location"));
    EXPECT_EQ(landed.status, 200u);
    ASSERT_TRUE(landed.header("Set-Cookie"));
    EXPECT_EQ(landed.header("Set-Cookie")->rfind(std::string(sessionCookieName) + "=", 0), 0u);
    EXPECT_NE(landed.body.find("window.opener.postMessage"), std::string::npos);

    FetchOptions withCookie;
    withCookie.headers = {{"Cookie", std::string(sessionCookieName) + "=demo-code"}};
    EXPECT_EQ(fetch(session, server.baseUrl() + "/sign-in/status", withCookie).body, R"({"signedIn":true})");
    EXPECT_EQ(fetch(session, server.baseUrl() + "/sign-in/status").body, R"({"signedIn":false})");
}

TEST_F(SignInStandInTest, SendsPeopleBackOnlyToAnAppCallbackOnTheLoopback) {
    for (const std::string& returnUrl : {std::string("https://evil.test/sign-in/callback"),
                                        server.baseUrl() + "/specs", std::string("javascript:alert(1)"), std::string()}) {
        EXPECT_EQ(fetch(session, server.signInOrigin() + "/authorize?return=" + escaped(returnUrl)).status, 400u) << returnUrl;
        EXPECT_EQ(fetch(session, server.signInOrigin() + "/authorize/continue?return=" + escaped(returnUrl)).status, 400u)
            << returnUrl;
    }
}

TEST_F(SignInStandInTest, StandInResultsLandInTheServersLog) {
    FetchOptions post;
    post.method = "POST";
    post.body = R"({"page":"sign-in-stand-in","hasOpener":true})";
    EXPECT_LT(fetch(session, server.signInOrigin() + "/__results", post).status, 300u);
    EXPECT_TRUE(server.results().waitFor([](const auto& r) { return r.value("page", "") == "sign-in-stand-in"; },
                                         testing::patience));
}

}  // namespace
}  // namespace zephra::devserver
