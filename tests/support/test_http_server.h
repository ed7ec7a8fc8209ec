#pragma once
// A small HTTP server on 127.0.0.1 with a free port, running on the GLib main loop of the
// test: fixed responses by path, 404 for everything else, and a record of the requests.
#include <libsoup/soup.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zephra::testing {

class TestHttpServer {
public:
    struct Response {
        Response(int status = 200, std::string body = "", std::vector<std::pair<std::string, std::string>> headers = {},
                 std::string contentType = "text/html; charset=utf-8")
            : status(status), body(std::move(body)), headers(std::move(headers)), contentType(std::move(contentType)) {}
        int status;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string contentType;
    };
    struct Request {
        std::string path;
        std::map<std::string, std::string> headers;
    };

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    void route(const std::string& path, Response response);
    void page(const std::string& path, const std::string& html) { route(path, Response{200, html}); }

    // Requests for `path` wait unanswered until release(path), so that a test can look at
    // a page while a navigation away from it is still pending.
    void hold(const std::string& path);
    void release(const std::string& path);

    // "http://127.0.0.1:PORT" followed by `path`.
    std::string url(const std::string& path) const;
    const std::vector<Request>& requests() const { return requests_; }

private:
    static void handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self);
    void respond(SoupServerMessage* message, const std::string& path) const;

    SoupServer* server_ = nullptr;
    int port_ = 0;
    std::map<std::string, Response> routes_;
    std::vector<Request> requests_;
    std::set<std::string> held_;
    std::vector<std::pair<std::string, SoupServerMessage*>> waiting_;
};

// A loopback port that nothing listens on: connections to it are refused.
int closedLocalPort();

}  // namespace zephra::testing
