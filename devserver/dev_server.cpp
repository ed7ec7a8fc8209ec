#include "devserver/dev_server.h"

#include <libsoup/soup.h>

#include <stdexcept>

#include "devserver/route_page.h"
#include "devserver/route_sign_in.h"
#include "devserver/serve_results.h"

namespace zephra::devserver {

namespace {

void releaseServer(SoupServer* server) {
    soup_server_disconnect(server);
    g_object_unref(server);
}

Request readRequest(SoupServerMessage* message, const char* path, GHashTable* query) {
    Request request;
    request.method = soup_server_message_get_method(message);
    request.path = path ? path : "/";
    if (query) {
        GHashTableIter iter;
        gpointer key, value;
        g_hash_table_iter_init(&iter, query);
        while (g_hash_table_iter_next(&iter, &key, &value)) {
            request.query.emplace(static_cast<const char*>(key), value ? static_cast<const char*>(value) : "");
        }
    }
    SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
    if (const char* cookie = soup_message_headers_get_one(headers, "Cookie")) request.cookieHeader = cookie;
    GBytes* body = soup_message_body_flatten(soup_server_message_get_request_body(message));
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(body, &size));
    if (data) request.body.assign(data, size);
    g_bytes_unref(body);
    return request;
}

void writeResponse(SoupServerMessage* message, const Response& response) {
    soup_server_message_set_status(message, response.status, nullptr);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
    if (!response.contentType.empty()) {
        soup_server_message_set_response(message, response.contentType.c_str(), SOUP_MEMORY_COPY,
                                         response.body.data(), response.body.size());
    }
}

std::string requestTarget(SoupServerMessage* message) {
    GUri* uri = soup_server_message_get_uri(message);
    std::string target = g_uri_get_path(uri);
    if (const char* query = g_uri_get_query(uri)) target += std::string("?") + query;
    return target;
}

unsigned firstPort(SoupServer* server) {
    GSList* uris = soup_server_get_uris(server);
    const unsigned port = uris ? static_cast<unsigned>(g_uri_get_port(static_cast<GUri*>(uris->data))) : 0;
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    return port;
}

}  // namespace

DevServer::DevServer()
    : server_(SOUP_SERVER(soup_server_new("server-header", "zephra-devserver ", nullptr)), releaseServer),
      signInServer_(SOUP_SERVER(soup_server_new("server-header", "zephra-devserver-sign-in ", nullptr)), releaseServer),
      updatesServer_(SOUP_SERVER(soup_server_new("server-header", "zephra-devserver-updates ", nullptr)), releaseServer) {
    soup_server_add_handler(server_.get(), nullptr, &DevServer::handleMessage, this, nullptr);
    soup_server_add_handler(signInServer_.get(), nullptr, &DevServer::handleSignInMessage, this, nullptr);
    soup_server_add_handler(updatesServer_.get(), nullptr, &DevServer::handleUpdatesMessage, this, nullptr);
}

DevServer::~DevServer() = default;

void DevServer::start(unsigned port) {
    if (port_ != 0) throw std::runtime_error("already listening on " + baseUrl());
    GError* error = nullptr;
    if (!soup_server_listen_local(server_.get(), port, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
        std::string message = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + error->message;
        g_error_free(error);
        throw std::runtime_error(message);
    }
    GSocketAddress* standIn = g_inet_socket_address_new_from_string(signInStandInHost, 0);
    const bool listening = soup_server_listen(signInServer_.get(), standIn, SoupServerListenOptions(0), &error);
    g_object_unref(standIn);
    if (!listening) {
        std::string message = std::string("cannot listen on ") + signInStandInHost + ": " + error->message;
        g_error_free(error);
        soup_server_disconnect(server_.get());
        throw std::runtime_error(message);
    }
    port_ = firstPort(server_.get());
    signInPort_ = firstPort(signInServer_.get());
}

void DevServer::stop() {
    soup_server_disconnect(server_.get());
    soup_server_disconnect(signInServer_.get());
    soup_server_disconnect(updatesServer_.get());
    updatesPort_ = 0;
    port_ = 0;
    signInPort_ = 0;
}

void DevServer::startUpdates(unsigned port) {
    if (updatesPort_ != 0) throw std::runtime_error("already serving updates on " + updatesOrigin());
    GError* error = nullptr;
    const std::string tls = std::string(ZEPHRA_UPDATE_FIXTURES_DIR) + "/tls/";
    GTlsCertificate* certificate =
        g_tls_certificate_new_from_files((tls + "server.pem").c_str(), (tls + "server.key").c_str(), &error);
    if (!certificate) {
        std::string message = std::string("cannot read the test certificate: ") + error->message;
        g_error_free(error);
        throw std::runtime_error(message);
    }
    g_object_set(updatesServer_.get(), "tls-certificate", certificate, nullptr);
    g_object_unref(certificate);
    GSocketAddress* address = g_inet_socket_address_new_from_string("127.0.0.1", port);
    const bool listening = soup_server_listen(updatesServer_.get(), address, SOUP_SERVER_LISTEN_HTTPS, &error);
    g_object_unref(address);
    if (!listening) {
        std::string message = "cannot listen on https://127.0.0.1:" + std::to_string(port) + ": " + error->message;
        g_error_free(error);
        throw std::runtime_error(message);
    }
    updatesPort_ = firstPort(updatesServer_.get());
}

std::string DevServer::updatesOrigin() const { return "https://127.0.0.1:" + std::to_string(updatesPort_); }

void DevServer::handleUpdatesMessage(SoupServer*, SoupServerMessage* message, const char* path, GHashTable* query,
                                     void* self) {
    auto& server = *static_cast<DevServer*>(self);
    const Request request = readRequest(message, path, query);
    const Response response = routeUpdates(request, server.updateFeed_, server.updateFixtures_, server.updatesOrigin())
                                  .value_or(Response{404, "text/plain", "not found\n", {}});
    writeResponse(message, response);
    if (server.requestListener_) {
        server.requestListener_({request.method, server.updatesOrigin() + requestTarget(message), response.status});
    }
}

std::string DevServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string DevServer::signInOrigin() const {
    return std::string("http://") + signInStandInHost + ":" + std::to_string(signInPort_);
}

void DevServer::handleMessage(SoupServer*, SoupServerMessage* message, const char* path, GHashTable* query,
                              void* self) {
    static_cast<DevServer*>(self)->handle(message, path, query);
}

void DevServer::handle(SoupServerMessage* message, const char* path, GHashTable* query) {
    const Request request = readRequest(message, path, query);
    Response response;
    if (request.path == resultsPath) {
        response = serveResults(request, results_);
    } else if (auto signIn = routeSignInPages(request, signInOrigin())) {
        response = std::move(*signIn);
    } else {
        response = routePage(request);
    }
    writeResponse(message, response);
    if (requestListener_) requestListener_({request.method, requestTarget(message), response.status});
}

void DevServer::handleSignInMessage(SoupServer*, SoupServerMessage* message, const char* path, GHashTable* query,
                                    void* self) {
    static_cast<DevServer*>(self)->handleSignIn(message, path, query);
}

// The stand-in's pages post their results to their own origin; they land in the same log.
void DevServer::handleSignIn(SoupServerMessage* message, const char* path, GHashTable* query) {
    const Request request = readRequest(message, path, query);
    const Response response = request.path == resultsPath ? serveResults(request, results_) : routeSignInStandIn(request);
    writeResponse(message, response);
    if (requestListener_) requestListener_({request.method, signInOrigin() + requestTarget(message), response.status});
}

}  // namespace zephra::devserver
