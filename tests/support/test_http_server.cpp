#include "tests/support/test_http_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace zephra::testing {

TestHttpServer::TestHttpServer() : server_(soup_server_new(nullptr, nullptr)) {
    soup_server_add_handler(server_, nullptr, &TestHttpServer::handle, this, nullptr);
    GError* error = nullptr;
    if (!soup_server_listen_local(server_, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
        std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("test server cannot listen: " + message);
    }
    GSList* uris = soup_server_get_uris(server_);
    port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

TestHttpServer::~TestHttpServer() {
    for (auto& [path, message] : waiting_) g_object_unref(message);
    soup_server_disconnect(server_);
    g_object_unref(server_);
}

void TestHttpServer::route(const std::string& path, Response response) { routes_[path] = std::move(response); }

void TestHttpServer::hold(const std::string& path) { held_.insert(path); }

void TestHttpServer::release(const std::string& path) {
    held_.erase(path);
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& [waitingPath, message] : waiting) {
        if (waitingPath != path) {
            waiting_.emplace_back(waitingPath, message);
            continue;
        }
        respond(message, path);
        soup_server_message_unpause(message);
        g_object_unref(message);
    }
}

std::string TestHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void TestHttpServer::handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer self) {
    auto* server = static_cast<TestHttpServer*>(self);
    Request request{path, {}};
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, soup_server_message_get_request_headers(message));
    const char *name, *value;
    while (soup_message_headers_iter_next(&iter, &name, &value)) {
        std::string key = name;
        for (char& c : key) c = g_ascii_tolower(c);
        request.headers[key] = value;
    }
    server->requests_.push_back(std::move(request));
    if (server->held_.count(path)) {
        soup_server_message_pause(message);
        server->waiting_.emplace_back(path, SOUP_SERVER_MESSAGE(g_object_ref(message)));
        return;
    }
    server->respond(message, path);
}

void TestHttpServer::respond(SoupServerMessage* message, const std::string& path) const {
    auto found = routes_.find(path);
    Response response = found != routes_.end() ? found->second : Response{404, "<title>Not found</title>"};
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    for (const auto& [header, text] : response.headers) soup_message_headers_append(headers, header.c_str(), text.c_str());
    soup_server_message_set_status(message, static_cast<guint>(response.status), nullptr);
    soup_server_message_set_response(message, response.contentType.c_str(), SOUP_MEMORY_COPY, response.body.data(),
                                     response.body.size());
}

int closedLocalPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) close(fd);
        throw std::runtime_error("no free loopback port");
    }
    close(fd);  // bound but never listening, then released: nothing answers there
    return ntohs(address.sin_port);
}

}  // namespace zephra::testing
