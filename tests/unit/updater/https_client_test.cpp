/*
 * Tests the HTTPS client against a local development server that serves an update feed, a package
 * and a redirect route over TLS, along with a plain HTTP listener. Each test builds an HttpsClient
 * from a CA file, or from an empty path. It then drives the client's asynchronous fetch or
 * download callbacks by pumping the event loop until a done flag flips. The fixture starts both
 * server listeners before every test and gives each process its own temporary folder, which
 * TearDown removes. Redirect chains are built by nesting hop() calls.
 */
#include "plugins/updater/https_client.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "devserver/dev_server.h"
#include "tests/support/child_process.h"
#include "tests/support/test_http_server.h"

namespace zephra::plugins::updater {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;
using testing::TestHttpServer;

// CA file that the first test expects to make the development server's certificate verifiable; the
// same request with an empty path is expected to fail verification.
const std::string trustedCa = std::string(ZEPHRA_UPDATE_FIXTURES_DIR) + "/tls/ca.pem";

// Result of one fetch as the callback reported it; `done` tells "no answer yet" apart from a
// refusal, since a refused fetch also leaves `body` empty.
struct Fetched {
    bool done = false;
    std::optional<std::string> body;
    std::string failure;
};

struct HttpsClientTest : ::testing::Test {
    devserver::DevServer server;
    // The folder name carries the process id, so parallel test processes neither share nor delete
    // each other's files.
    fs::path dir = fs::temp_directory_path() / ("zephra-https-" + std::to_string(getpid()));

    void SetUp() override {
        // Port 0 lets the system pick free ports, and the origins and URLs below are read back
        // from the server. Both listeners must therefore be running before any helper is called.
        server.start(0);
        server.startUpdates(0);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string feedUrl() const { return server.updatesOrigin() + devserver::appcastRoute; }
    std::string packageUrl() const { return server.updatesOrigin() + devserver::downloadsPrefix + devserver::updatePackageName(); }
    // The update server's answer: a redirect to `to`.
    std::string hop(const std::string& to) const {
        // The target is percent-escaped with no reserved characters let through, so its own ':',
        // '/', '?' and '&' cannot end the `to` parameter early. Nesting hop(hop(x)) escapes x once
        // per layer.
        gchar* escaped = g_uri_escape_string(to.c_str(), nullptr, FALSE);
        std::string url = server.updatesOrigin() + devserver::redirectRoute + "?to=" + escaped;
        g_free(escaped);
        return url;
    }
    // The same server under another host name its certificate also carries.
    std::string otherHost(const std::string& url) const {
        return "https://localhost:" + std::to_string(server.updatesPort()) + url.substr(server.updatesOrigin().size());
    }

    // Blocks the test until the client's callback runs. `result` is captured by reference, so the
    // pump must finish before returning; if it gives up, the expectation fails and `done` stays
    // false. The default cap is 1 << 20 = 1048576 bytes.
    static Fetched fetch(HttpsClient& client, const std::string& url, std::size_t maxBytes = 1 << 20) {
        Fetched result;
        client.fetch(url, maxBytes, [&](std::optional<std::string> body, HttpsFailure failure) {
            result = {true, std::move(body), failure.message};
        });
        EXPECT_TRUE(ChildProcess::pumpUntil([&] { return result.done; }));
        return result;
    }
};

TEST_F(HttpsClientTest, FetchesOverTrustedTlsOnly) {
    HttpsClient trusting(trustedCa);
    const auto feed = fetch(trusting, feedUrl());
    ASSERT_TRUE(feed.body) << feed.failure;
    // The body must be the real feed, recognised by an element it contains, not just any
    // successful response.
    EXPECT_NE(feed.body->find("<sparkle:version>1.2.0+7</sparkle:version>"), std::string::npos);

    // The same server without the test anchor: the system does not know its certificate.
    HttpsClient systemOnly("");
    // An empty CA path; the identical request must now fail certificate verification.
    const auto refused = fetch(systemOnly, feedUrl());
    EXPECT_FALSE(refused.body);
    EXPECT_NE(refused.failure.find("identity could not be verified"), std::string::npos) << refused.failure;
}

TEST_F(HttpsClientTest, RefusesPlainHttpErrorsAndOversizedBodies) {
    HttpsClient client(trustedCa);
    // baseUrl() is the plain HTTP listener, which the client must refuse by its scheme.
    const auto http = fetch(client, server.baseUrl() + "/specs");
    EXPECT_FALSE(http.body);
    EXPECT_NE(http.failure.find("not an HTTPS address"), std::string::npos) << http.failure;

    const auto missing = fetch(client, server.updatesOrigin() + "/desktop/nothing-here.xml");
    EXPECT_FALSE(missing.body);
    EXPECT_NE(missing.failure.find("404"), std::string::npos) << missing.failure;

    // A 64-byte cap is below the feed's size, so the URL that succeeded above must now fail with a
    // size message instead of returning a cut-off body.
    const auto large = fetch(client, feedUrl(), 64);
    EXPECT_FALSE(large.body);
    EXPECT_NE(large.failure.find("too large"), std::string::npos) << large.failure;
}

TEST_F(HttpsClientTest, EveryRedirectHopStaysOnHttpsAndTheSameHost) {
    HttpsClient client(trustedCa);
    TestHttpServer plain;  // a plain HTTP hop that sends the request back to HTTPS
    plain.route("/back", TestHttpServer::Response(302, "", {{"Location", feedUrl()}}));
    struct Case {
        const char* name;
        std::string url;
        const char* failure;  // nullptr: the feed arrives
    };
    // Each failure is matched by a substring of the message, so the wording may change as long as
    // it keeps these phrases.
    const Case cases[] = {
        {"no hop", feedUrl(), nullptr},
        {"a hop on the same host", hop(feedUrl()), nullptr},
        {"two hops on the same host", hop(hop(feedUrl())), nullptr},
        {"a hop to another host", hop(otherHost(feedUrl())), "to another server"},
        {"a later hop to another host", hop(hop(otherHost(feedUrl()))), "to another server"},
        {"a hop through plain HTTP back to HTTPS", hop(plain.url("/back")), "without encryption"},
        {"a hop to plain HTTP on the same host", hop(server.baseUrl() + "/specs"), "without encryption"},
    };
    for (const auto& c : cases) {
        const auto fetched = fetch(client, c.url);
        if (!c.failure) {
            // value_or("") turns a missing body into a failed find, so a refusal reports its
            // message instead of dereferencing an empty optional.
            EXPECT_NE(fetched.body.value_or("").find("<rss"), std::string::npos) << c.name << ": " << fetched.failure;
        } else {
            EXPECT_FALSE(fetched.body) << c.name;
            EXPECT_NE(fetched.failure.find(c.failure), std::string::npos) << c.name << ": " << fetched.failure;
        }
    }
    // Checked once after all cases: no case may send even one request to the plain server.
    EXPECT_TRUE(plain.requests().empty()) << "a request went out over plain HTTP";
}

TEST_F(HttpsClientTest, DownloadsToAFileWithProgressAndRemovesFailures) {
    HttpsClient client(trustedCa);
    // Reads the fixture package whole, in binary mode; the download must match it byte for byte.
    const std::string expected = [] {
        std::ifstream in(devserver::buildUpdateFixtures().next.path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    const std::string path = (dir / "package.deb").string();

    struct Outcome {
        bool done = false;
        std::optional<HttpsFailure> failure;
        std::uint64_t lastProgress = 0;
    };
    // Runs one download and pumps until it completes. Outcome lives in a shared_ptr because the
    // client holds the callbacks, which may outlast this lambda's frame; the value is copied out
    // at the end.
    auto download = [&](std::uint64_t expectedBytes, bool cancelAtOnce) {
        auto outcome = std::make_shared<Outcome>();
        auto handle = client.download(
            packageUrl(), path, expectedBytes, [outcome](std::uint64_t received, std::uint64_t) { outcome->lastProgress = received; },
            [outcome](std::optional<HttpsFailure> failure) {
                outcome->done = true;
                outcome->failure = std::move(failure);
            });
        // Cancels right after starting, before any pumping. A null handle means nothing is
        // cancelled, and the cancel case's checks then fail.
        if (cancelAtOnce && handle) handle->cancel();
        EXPECT_TRUE(ChildProcess::pumpUntil([&] { return outcome->done; }));
        return *outcome;
    };

    const auto whole = download(expected.size(), false);
    ASSERT_FALSE(whole.failure) << whole.failure->message;
    // The last progress report must equal the full size, so `received` counts bytes, not chunks.
    EXPECT_EQ(whole.lastProgress, expected.size());
    std::ifstream in(path, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), expected);

    // Announces one byte less than the real size; the download must fail with "larger than" rather
    // than stop short and succeed.
    const auto tooLong = download(expected.size() - 1, false);
    ASSERT_TRUE(tooLong.failure);
    EXPECT_NE(tooLong.failure->message.find("larger than"), std::string::npos) << tooLong.failure->message;
    // `path` is reused by every download, so this also shows that the failed download left neither
    // a partial file nor the earlier complete one.
    EXPECT_FALSE(fs::exists(path)) << "a failed download stays behind";

    const auto cancelled = download(expected.size(), true);
    ASSERT_TRUE(cancelled.failure);
    EXPECT_EQ(cancelled.failure->message, "cancelled");
    EXPECT_FALSE(fs::exists(path)) << "a cancelled download stays behind";

    std::optional<HttpsFailure> elsewhere;
    bool done = false;
    // Passes a null progress callback, which the client must accept; the completion is tracked
    // with plain locals instead of the helper.
    client.download(hop(otherHost(packageUrl())), path, expected.size(), nullptr, [&](std::optional<HttpsFailure> failure) {
        elsewhere = std::move(failure);
        done = true;
    });
    ASSERT_TRUE(ChildProcess::pumpUntil([&] { return done; }));
    ASSERT_TRUE(elsewhere);
    EXPECT_NE(elsewhere->message.find("to another server"), std::string::npos) << elsewhere->message;
    EXPECT_FALSE(fs::exists(path)) << "a download sent to another server stays behind";
}

}  // namespace
}  // namespace zephra::plugins::updater
