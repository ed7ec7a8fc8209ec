#pragma once
// A small HTTP proxy on 127.0.0.1 with a free port, for tests of the client's proxy
// settings: it forwards absolute-form requests ("GET http://host:port/path") and tunnels
// CONNECT, one request per connection, and records what it was asked for. It runs on
// threads of its own, so the test's main loop need not turn for it.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zephra::testing {

class LoopbackProxy {
public:
    LoopbackProxy();
    ~LoopbackProxy();
    LoopbackProxy(const LoopbackProxy&) = delete;
    LoopbackProxy& operator=(const LoopbackProxy&) = delete;

    int port() const { return port_; }
    // "127.0.0.1:PORT", as the client's preferences name a proxy.
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // The targets asked for so far: absolute URLs, and "host:port" for tunnels.
    std::vector<std::string> requests() const;

private:
    void acceptLoop();
    void serve(int client);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::atomic<int> active_{0};
    std::thread acceptor_;
};

}  // namespace zephra::testing
