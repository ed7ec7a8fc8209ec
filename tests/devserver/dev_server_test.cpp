#include "devserver/dev_server.h"
#include "devserver/via_url.h"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <regex>
#include <set>
#include <stdexcept>

#include "tests/devserver/http_fetch.h"

namespace zephra::devserver {
namespace {

using testing::fetch;
using testing::FetchOptions;
using testing::FetchResult;
using testing::patience;

const std::string html = "text/html; charset=utf-8";

std::string titleOf(const std::string& body) {
    std::smatch match;
    return std::regex_search(body, match, std::regex("<title>([^<]*)</title>")) ? match[1].str() : "";
}

struct DevServerTest : ::testing::Test {
    DevServer server;
    SoupSession* session = soup_session_new();

    void SetUp() override { server.start(0); }
    void TearDown() override { g_object_unref(session); }

    FetchResult get(const std::string& path, FetchOptions options = {}) {
        return fetch(session, server.baseUrl() + path, options);
    }
    FetchResult post(const std::string& path, std::string body) {
        FetchOptions options;
        options.method = "POST";
        options.body = std::move(body);
        return get(path, options);
    }
};

TEST_F(DevServerTest, ListensOnLoopbackAtTheChosenFreePort) {
    EXPECT_NE(server.port(), 0u);
    EXPECT_EQ(server.baseUrl(), "http://127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(get("/specs").status, 200u);
}

TEST_F(DevServerTest, APortInUseOrASecondStartIsRefused) {
    DevServer other;
    EXPECT_THROW(other.start(server.port()), std::runtime_error);
    EXPECT_THROW(server.start(0), std::runtime_error);
}

TEST_F(DevServerTest, StoppedServerAnswersNoMoreUntilStartedAgain) {
    const std::string oldBase = server.baseUrl();
    server.stop();
    EXPECT_EQ(server.port(), 0u);
    EXPECT_FALSE(fetch(session, oldBase + "/specs").completed);
    server.start(0);
    EXPECT_EQ(get("/specs").status, 200u);
}

TEST_F(DevServerTest, EveryPathAnswersWithItsStatusAndContentType) {
    struct Case {
        const char* path;
        unsigned status;
        std::string contentType;
    } cases[] = {
        {"/specs", 200, html},
        {"/acme/payments/specs/42", 200, html},
        {"/acme/payments/specs/42/edit", 200, html},
        {"/console", 200, html},
        {"/history", 200, html},
        {"/history/step-2", 200, html},
        {"/cookies", 200, html},
        {"/settings/integrations", 200, html},
        {"/playground", 200, html},
        {"/playground?call=setBadge&args=%5B%7B%22count%22%3A3%7D%5D", 200, html},
        {"/bench", 200, html},
        {"/popup-opener", 200, html},
        {"/popup-child?close=1", 200, html},
        {"/assets/app.css", 200, "text/css; charset=utf-8"},
        {"/assets/app.js", 200, "text/javascript; charset=utf-8"},
        {"/assets/icon.svg", 200, "image/svg+xml"},
        {"/missing", 404, html},
        {"/fail", 500, html},
        {"/acme/payments/specs", 404, html},
        {"/acme/payments/specs/42/comments", 404, html},
        {"/acme/specs/42", 404, html},
        {"/assets/nothing.js", 404, html},
    };
    for (const auto& c : cases) {
        const auto answer = get(c.path);
        ASSERT_TRUE(answer.completed) << c.path;
        EXPECT_EQ(answer.status, c.status) << c.path;
        EXPECT_EQ(answer.header("Content-Type"), c.contentType) << c.path;
        EXPECT_FALSE(answer.body.empty()) << c.path;
    }
}

TEST_F(DevServerTest, OnlyTheRoutesReachTheCompiledInFiles) {
    // libsoup refuses encoded dot segments itself (400); everything else is ours to refuse.
    for (const char* path : {"/specs.html", "/assets/specs.html", "/assets/assets/app.js", "/assets/../specs.html",
                             "/assets/%2E%2E%2Fspecs.html", "/assets/..%2F..%2Fetc%2Fpasswd", "/%2E%2E/%2E%2E/etc/passwd",
                             "/assets/app.js%00.css"}) {
        const auto answer = get(path);
        ASSERT_TRUE(answer.completed) << path;
        EXPECT_TRUE(answer.status == 400 || answer.status == 404) << path << ": " << answer.status;
        EXPECT_EQ(answer.body.find("<title>Specs</title>"), std::string::npos) << path;
        EXPECT_EQ(answer.body.find("root:"), std::string::npos) << path;
    }
}

TEST_F(DevServerTest, RootRedirectsToSpecs) {
    FetchOptions noFollow;
    noFollow.followRedirects = false;
    const auto redirect = get("/", noFollow);
    EXPECT_EQ(redirect.status, 302u);
    EXPECT_EQ(redirect.header("Location"), "/specs");

    const auto followed = get("/");
    EXPECT_EQ(followed.status, 200u);
    EXPECT_EQ(followed.finalPath, "/specs");
    EXPECT_EQ(titleOf(followed.body), "Specs");
}

TEST_F(DevServerTest, PagesAnswerOnlyGetAndHead) {
    FetchOptions head;
    head.method = "HEAD";
    const auto headAnswer = get("/specs", head);
    EXPECT_EQ(headAnswer.status, 200u);
    EXPECT_TRUE(headAnswer.body.empty());

    for (const char* method : {"POST", "PUT", "DELETE"}) {
        FetchOptions options;
        options.method = method;
        const auto answer = get("/specs", options);
        EXPECT_EQ(answer.status, 405u) << method;
        EXPECT_EQ(answer.header("Allow"), "GET, HEAD") << method;
    }
}

TEST_F(DevServerTest, SpecPagesAreMadeFromTheirPath) {
    struct Case {
        const char* path;
        const char* title;
    } cases[] = {
        {"/acme/payments/specs/42", "Spec 42 · payments"},
        {"/northwind/search/specs/abc-1", "Spec abc-1 · search"},
        {"/northwind/search/specs/abc-1/edit", "Edit spec abc-1 · search"},
        {"/acme/my%20project/specs/7", "Spec 7 · my project"},
    };
    for (const auto& c : cases) {
        const auto answer = get(c.path);
        EXPECT_EQ(answer.status, 200u) << c.path;
        EXPECT_EQ(titleOf(answer.body), c.title) << c.path;
    }
}

TEST_F(DevServerTest, TextFromTheRequestIsEscapedInPages) {
    const auto spec = get("/acme/pay%22ments/specs/%3Cscript%3Ealert(1)%3C%2Fscript%3E");
    // The encoded "/" in the id makes it a path that is not a spec page.
    EXPECT_EQ(spec.status, 404u);
    EXPECT_EQ(spec.body.find("<script>alert"), std::string::npos);
    EXPECT_NE(spec.body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);

    const auto page = get("/acme/%3Cb%3Epay%22ments/specs/%3Cimg%20src%3Dx%3E");
    EXPECT_EQ(page.status, 200u);
    EXPECT_EQ(titleOf(page.body), "Spec &lt;img src=x&gt; · &lt;b&gt;pay&quot;ments");
    EXPECT_EQ(page.body.find("<img src=x>"), std::string::npos);
    EXPECT_EQ(page.body.find("<b>pay"), std::string::npos);
}

TEST_F(DevServerTest, ViaPageGoesOnToATargetOnThisServerOrTheLoopbackOnly) {
    struct Case {
        std::string segment;
        const char* target;  // nullptr: refused
    } cases[] = {
        {encodeBase64Url("/console"), "/console"},
        {encodeBase64Url("/playground?call=setBadge&args=[{\"count\":3}]"),
         "/playground?call=setBadge&amp;args=[{&quot;count&quot;:3}]"},
        {encodeBase64Url("http://127.0.0.1:9/playground?call=x"), "http://127.0.0.1:9/playground?call=x"},
        {encodeBase64Url("http://localhost:9/"), "http://localhost:9/"},
        {encodeBase64Url("/history") + "=", "/history"},  // padding may stay
        {encodeBase64Url("//example.com/"), nullptr},
        {encodeBase64Url("https://example.com/"), nullptr},
        {encodeBase64Url("javascript:alert(1)"), nullptr},
        {encodeBase64Url("http://127.0.0.1.example.com/"), nullptr},
        {encodeBase64Url("/\\example.com/"), nullptr},
        {encodeBase64Url("/ok\xff"), nullptr},  // not UTF-8
        {"not*base64", nullptr},
        {"L2NvbnNvbGU===", nullptr},
    };
    for (const auto& c : cases) {
        const std::string path = "/via/" + c.segment + "/specs";
        const auto answer = get(path);
        ASSERT_TRUE(answer.completed) << path;
        if (!c.target) {
            EXPECT_EQ(answer.status, 404u) << path;
            EXPECT_EQ(answer.body.find("location.replace"), std::string::npos) << path;
            continue;
        }
        EXPECT_EQ(answer.status, 200u) << path;
        EXPECT_EQ(answer.header("Content-Type"), html) << path;
        EXPECT_NE(answer.body.find("data-target=\"" + std::string(c.target) + "\""), std::string::npos) << path << answer.body;
        EXPECT_NE(answer.body.find("location.replace(document.body.dataset.target)"), std::string::npos) << path;
    }
    // Only "<segment>/specs", the home page of a base URL ending in the segment, goes on;
    // the base URL's other pages are this server's own.
    EXPECT_EQ(get("/via/" + encodeBase64Url("/console")).status, 404u);
    for (const std::string rest : {"/acme/payments/specs/42", "/settings/integrations"}) {
        const auto answer = get("/via/" + encodeBase64Url("/console") + rest);  // the redirect is followed
        EXPECT_EQ(answer.status, 200u) << rest;
        EXPECT_EQ(titleOf(answer.body), titleOf(get(rest).body)) << rest;
    }
    for (const std::string rest : {"//example.com/", "/\\example.com/", "/a\\b", "/%09/example.com/", "/%0A/x"}) {
        EXPECT_EQ(get("/via/" + encodeBase64Url("/console") + rest).status, 404u) << rest;
    }
}

TEST_F(DevServerTest, HomePageLinksToPagesThatAnswer) {
    const auto home = get("/specs");
    std::set<std::string> links;
    const std::regex href("href=\"(/[^\"#]*)\"");
    for (auto it = std::sregex_iterator(home.body.begin(), home.body.end(), href); it != std::sregex_iterator(); ++it) {
        links.insert((*it)[1].str());
    }
    int specLinks = 0;
    for (const auto& link : links) {
        if (std::regex_match(link, std::regex("/[^/]+/[^/]+/specs/[^/]+"))) ++specLinks;
        const unsigned expected = link == "/missing" ? 404 : link == "/fail" ? 500 : 200;
        EXPECT_EQ(get(link).status, expected) << link;
    }
    EXPECT_GE(specLinks, 3);
    for (const char* page : {"/settings/integrations", "/playground", "/console", "/history", "/cookies", "/bench",
                             "/popup-opener", "/missing", "/fail"}) {
        EXPECT_TRUE(links.contains(page)) << page;
    }
}

TEST_F(DevServerTest, PagesCarryWhatTheClientLooksFor) {
    struct Case {
        const char* path;
        std::vector<std::string> markers;
    } cases[] = {
        {"/settings/integrations",
         {"id=\"desktop-mcp\"", "Desktop MCP", "'mcpStatus'", "'installMcp'", "'removeMcp'", "needsConfirmation"}},
        {"/playground",
         {"'installMcp'", "'removeMcp'", "'mcpStatus'", "'setMcpStatus'", "'showNotification'", "'setBadge'",
          "'openExternal'", "'setTheme'", "/__results"}},
        {"/specs", {"themeSwitch"}},
        {"/cookies", {"data-had-cookie=\"false\"", "page: 'cookies'"}},
        {"/bench", {"page: 'bench'", "performance.now()"}},
        {"/popup-child", {"page: 'popup-child'", "window.close()"}},
        {"/frames", {"<iframe", "'/frame-probe'"}},
        {"/load", {"<title>Load</title>", "callHandler(handler"}},
        {"/frame-probe", {"page: 'frame-probe'", "messageHandlers"}},
        {"/assets/app.js", {"zephraDesktop", "callHandler", "'setTheme'", "prefers-color-scheme"}},
    };
    for (const auto& c : cases) {
        const auto body = get(c.path).body;
        for (const auto& marker : c.markers) EXPECT_NE(body.find(marker), std::string::npos) << c.path << ": " << marker;
    }
}

TEST_F(DevServerTest, BenchIsCrossOriginIsolated) {
    const auto bench = get("/bench");
    EXPECT_EQ(bench.header("Cross-Origin-Opener-Policy"), "same-origin");
    EXPECT_EQ(bench.header("Cross-Origin-Embedder-Policy"), "require-corp");
    // Only the bench page: isolation elsewhere would cut pop-ups off from their opener.
    EXPECT_FALSE(get("/popup-opener").header("Cross-Origin-Opener-Policy"));
}

TEST_F(DevServerTest, CookiesPageSetsItsCookieUntilTheRequestCarriesIt) {
    const std::string persistent = "zephra_demo=1; Max-Age=31536000; Path=/; SameSite=Lax";
    struct Case {
        const char* name;
        const char* path;
        const char* cookie;  // null: none sent
        bool hadCookie;
        std::optional<std::string> setCookie;
    } cases[] = {
        {"first visit", "/cookies", nullptr, false, persistent},
        {"cookie carried", "/cookies", "zephra_demo=1", true, std::nullopt},
        {"among other cookies", "/cookies", "theme=dark; zephra_demo=1; lang=en", true, std::nullopt},
        {"another value", "/cookies", "zephra_demo=0", false, persistent},
        {"a similar name", "/cookies", "zephra_demo_old=1", false, persistent},
        {"forgetting", "/cookies?forget=1", "zephra_demo=1", true, "zephra_demo=; Max-Age=0; Path=/; SameSite=Lax"},
    };
    for (const auto& c : cases) {
        FetchOptions options;
        if (c.cookie) options.headers.emplace_back("Cookie", c.cookie);
        const auto answer = get(c.path, options);
        EXPECT_EQ(answer.status, 200u) << c.name;
        EXPECT_EQ(answer.header("Set-Cookie"), c.setCookie) << c.name;
        const std::string marker = std::string("data-had-cookie=\"") + (c.hadCookie ? "true" : "false") + "\"";
        EXPECT_NE(answer.body.find(marker), std::string::npos) << c.name;
    }
}

TEST_F(DevServerTest, PostedResultsAreKeptInOrderListedAndCleared) {
    std::vector<std::string> heard;
    server.results().addListener([&](const ResultsLog::Result& result) { heard.push_back(result.dump()); });

    const auto first = post("/__results", R"({"page":"cookies","hadCookie":false,"a":1})");
    EXPECT_EQ(first.status, 200u);
    EXPECT_EQ(first.header("Content-Type"), "application/json");
    EXPECT_EQ(post("/__results", R"({"page":"bench","loaded":12.5})").status, 200u);
    EXPECT_EQ(post("/__results", "[1, \"two\", null]").status, 200u);

    const std::vector<std::string> expected{R"({"page":"cookies","hadCookie":false,"a":1})",
                                            R"({"page":"bench","loaded":12.5})", R"([1,"two",null])"};
    EXPECT_EQ(heard, expected);
    ASSERT_EQ(server.results().entries().size(), 3u);
    EXPECT_EQ(server.results().entries()[0].dump(), expected[0]);

    const auto listed = get("/__results");
    EXPECT_EQ(listed.status, 200u);
    EXPECT_EQ(listed.header("Content-Type"), "application/json");
    EXPECT_EQ(listed.body, "[" + expected[0] + "," + expected[1] + "," + expected[2] + "]");

    FetchOptions remove;
    remove.method = "DELETE";
    EXPECT_EQ(get("/__results", remove).status, 204u);
    EXPECT_TRUE(server.results().entries().empty());
    EXPECT_EQ(get("/__results").body, "[]");
}

TEST_F(DevServerTest, ResultsEndpointRefusesWhatItCannotStore) {
    struct Case {
        const char* name;
        const char* method;
        std::optional<std::string> body;
        unsigned status;
    } cases[] = {
        {"not JSON", "POST", "{page: bench}", 400},
        {"empty body", "POST", "", 400},
        {"truncated", "POST", R"({"page":"bench")", 400},
        {"over 1 MiB", "POST", "\"" + std::string(1024 * 1024, 'x') + "\"", 413},
        {"other method", "PUT", R"({"page":"bench"})", 405},
    };
    for (const auto& c : cases) {
        FetchOptions options;
        options.method = c.method;
        options.body = c.body;
        EXPECT_EQ(get("/__results", options).status, c.status) << c.name;
    }
    EXPECT_TRUE(server.results().entries().empty());
}

TEST_F(DevServerTest, WaitForTurnsTheLoopUntilAMatchingResultArrives) {
    // A page posting in the background while the test waits for it.
    SoupMessage* message = soup_message_new("POST", (server.baseUrl() + "/__results").c_str());
    const std::string json = R"({"page":"popup-child","hasOpener":true})";
    GBytes* body = g_bytes_new(json.data(), json.size());
    soup_message_set_request_body_from_bytes(message, "application/json", body);
    g_bytes_unref(body);
    soup_session_send_and_read_async(session, message, G_PRIORITY_DEFAULT, nullptr, nullptr, nullptr);
    g_object_unref(message);

    const auto byPage = [](const char* page) {
        return [page](const ResultsLog::Result& result) { return result.value("page", "") == page; };
    };
    const auto posted = server.results().waitFor(byPage("popup-child"), patience);
    ASSERT_TRUE(posted);
    EXPECT_EQ((*posted)["hasOpener"], true);
    // Already stored: found without waiting.
    EXPECT_TRUE(server.results().waitFor(byPage("popup-child"), std::chrono::milliseconds(0)));
    EXPECT_FALSE(server.results().waitFor(byPage("bench"), std::chrono::milliseconds(20)));
}

TEST_F(DevServerTest, RemovedListenersHearNothingMore) {
    int kept = 0, removed = 0;
    server.results().addListener([&](const ResultsLog::Result&) { ++kept; });
    const int id = server.results().addListener([&](const ResultsLog::Result&) { ++removed; });
    server.results().add({{"page", "a"}});
    server.results().removeListener(id);
    server.results().add({{"page", "b"}});
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(removed, 1);
}

TEST_F(DevServerTest, EveryAnsweredRequestIsReported) {
    std::vector<std::string> records;
    server.onRequest([&](const RequestRecord& r) {
        records.push_back(r.method + " " + r.target + " " + std::to_string(r.status));
    });
    get("/specs?tab=2");
    get("/missing");
    post("/__results", "{}");
    EXPECT_EQ(records, (std::vector<std::string>{"GET /specs?tab=2 200", "GET /missing 404", "POST /__results 200"}));
}

}  // namespace
}  // namespace zephra::devserver
