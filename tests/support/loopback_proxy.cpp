#include "tests/support/loopback_proxy.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace zephra::testing {
namespace {

bool sendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

int connectTo(const std::string& host, const std::string& port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (auto* at = found; at && fd < 0; at = at->ai_next) {
        fd = ::socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
        if (fd >= 0 && ::connect(fd, at->ai_addr, at->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    return fd;
}

// Copies both ways until either side closes.
void relay(int a, int b) {
    char buffer[16384];
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    while (::poll(fds, 2, 30000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
            if (n <= 0 || !sendAll(fds[1 - i].fd, std::string(buffer, static_cast<std::size_t>(n)))) return;
        }
    }
}

void splitHostPort(const std::string& authority, const std::string& defaultPort, std::string& host, std::string& port) {
    const auto colon = authority.rfind(':');
    const bool hasPort = colon != std::string::npos && authority.find(']', colon) == std::string::npos;
    host = hasPort ? authority.substr(0, colon) : authority;
    port = hasPort ? authority.substr(colon + 1) : defaultPort;
    if (host.size() > 1 && host.front() == '[') host = host.substr(1, host.size() - 2);
}

}  // namespace

LoopbackProxy::LoopbackProxy() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("the loopback proxy cannot listen");
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackProxy::~LoopbackProxy() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    ::close(listener_);
    // Connections still open end with their peers; wait (bounded) so none outlives us.
    for (int i = 0; i < 500 && active_ > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

std::vector<std::string> LoopbackProxy::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackProxy::acceptLoop() {
    while (!stopping_) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (stopping_) return;
            continue;
        }
        ++active_;
        std::thread([this, client] {
            serve(client);
            ::close(client);
            --active_;
        }).detach();
    }
}

void LoopbackProxy::serve(int client) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0 || head.size() > 65536) return;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    const auto headerEnd = head.find("\r\n\r\n") + 4;
    const std::string body = head.substr(headerEnd);
    head.resize(headerEnd);
    const auto lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const auto firstSpace = requestLine.find(' ');
    const auto secondSpace = requestLine.rfind(' ');
    if (firstSpace == std::string::npos || secondSpace <= firstSpace) return;
    const std::string method = requestLine.substr(0, firstSpace);
    const std::string target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    const std::string version = requestLine.substr(secondSpace + 1);
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(target);
    }
    std::string host, port;
    if (method == "CONNECT") {
        splitHostPort(target, "443", host, port);
        const int upstream = connectTo(host, port);
        if (upstream < 0) {
            sendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        sendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n");
        if (!body.empty()) sendAll(upstream, body);
        relay(client, upstream);
        ::close(upstream);
        return;
    }
    if (target.rfind("http://", 0) != 0) {
        sendAll(client, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    const auto pathStart = target.find('/', 7);
    splitHostPort(target.substr(7, pathStart == std::string::npos ? std::string::npos : pathStart - 7), "80", host, port);
    const std::string path = pathStart == std::string::npos ? "/" : target.substr(pathStart);
    // The origin server gets the origin form and one request on this connection.
    std::string forwarded = method + " " + path + " " + version + "\r\n";
    std::size_t at = lineEnd + 2;
    while (at < headerEnd - 2) {
        const auto end = head.find("\r\n", at);
        const std::string line = head.substr(at, end - at);
        at = end + 2;
        const std::string name = line.substr(0, line.find(':'));
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "proxy-connection" || lower == "connection" || lower == "keep-alive" || lower == "proxy-authorization") continue;
        forwarded += line + "\r\n";
    }
    forwarded += "Connection: close\r\n\r\n";
    const int upstream = connectTo(host, port);
    if (upstream < 0) {
        sendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    if (sendAll(upstream, forwarded + body)) relay(client, upstream);
    ::close(upstream);
}

}  // namespace zephra::testing
