#pragma once
// A local stand-in for the hosted web application: an HTTP server on 127.0.0.1 that answers
// on the thread-default GLib main context. Tests run it in-process; zephra-devserver wraps it.
#include <functional>
#include <memory>
#include <string>

#include "devserver/results_log.h"
#include "devserver/route_updates.h"

typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;
typedef struct _GHashTable GHashTable;

namespace zephra::devserver {

// One answered request, for the program's request log.
struct RequestRecord {
    std::string method;
    std::string target;  // path and query as requested
    unsigned status = 0;
};

class DevServer {
public:
    DevServer();
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Listens on 127.0.0.1 only; port 0 takes a free one. The sign-in stand-in listens on a
    // free port of its own host (devserver/route_sign_in.h). Throws std::runtime_error when a
    // port cannot be bound or the server already listens.
    void start(unsigned port);
    // Closes the listening socket and open connections; start may be called again.
    void stop();

    unsigned port() const { return port_; }  // 0 while not listening
    std::string baseUrl() const;             // "http://127.0.0.1:<port>", no trailing slash
    std::string signInOrigin() const;        // "http://127.0.0.2:<port>" of the stand-in

    // The update server: HTTPS on 127.0.0.1 with the build's test certificate, serving the
    // release feed, its notes and the signed test package. Throws like start.
    void startUpdates(unsigned port);
    unsigned updatesPort() const { return updatesPort_; }  // 0 while not serving
    std::string updatesOrigin() const;                     // "https://127.0.0.1:<port>"
    void setUpdateFeed(UpdateFeed feed) { updateFeed_ = feed; }

    ResultsLog& results() { return results_; }
    void onRequest(std::function<void(const RequestRecord&)> listener) { requestListener_ = std::move(listener); }

private:
    static void handleMessage(SoupServer* server, SoupServerMessage* message, const char* path, GHashTable* query,
                              void* self);
    static void handleSignInMessage(SoupServer* server, SoupServerMessage* message, const char* path, GHashTable* query,
                                    void* self);
    void handle(SoupServerMessage* message, const char* path, GHashTable* query);
    void handleSignIn(SoupServerMessage* message, const char* path, GHashTable* query);
    static void handleUpdatesMessage(SoupServer* server, SoupServerMessage* message, const char* path, GHashTable* query,
                                     void* self);

    std::unique_ptr<SoupServer, void (*)(SoupServer*)> server_;
    unsigned port_ = 0;
    std::unique_ptr<SoupServer, void (*)(SoupServer*)> signInServer_;
    unsigned signInPort_ = 0;
    std::unique_ptr<SoupServer, void (*)(SoupServer*)> updatesServer_;
    unsigned updatesPort_ = 0;
    UpdateFeed updateFeed_ = UpdateFeed::newer;
    UpdateFixtures updateFixtures_ = buildUpdateFixtures();
    ResultsLog results_;
    std::function<void(const RequestRecord&)> requestListener_;
};

}  // namespace zephra::devserver
