// zephra-devserver: serves the stand-in web application on 127.0.0.1 until SIGINT or SIGTERM.
// The first stdout line is the base URL, so scripts can start it with --port 0 and read it.
#include <glib-unix.h>

#include <csignal>
#include <exception>
#include <iostream>

#include "devserver/dev_server.h"
#include "devserver/devserver_options.h"

namespace {

gboolean quitLoop(gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int, char** argv) {
    using namespace zephra::devserver;
    const ParsedOptions parsed = parseDevServerOptions(argv);
    if (!parsed.options) {
        std::cerr << "zephra-devserver: " << parsed.error << "\nTry --help.\n";
        return 2;
    }

    DevServer server;
    try {
        server.start(parsed.options->port);
        server.setUpdateFeed(parsed.options->updateFeed);
    } catch (const std::exception& e) {
        std::cerr << "zephra-devserver: " << e.what() << "\n";
        return 1;
    }
    // The feed's port is fixed by the build; a second server (or a test) may hold it.
    if (parsed.options->updatesPort != 0) {
        try {
            server.startUpdates(parsed.options->updatesPort);
        } catch (const std::exception& e) {
            std::cerr << "[devserver] no update feed: " << e.what() << std::endl;
        }
    }
    if (!parsed.options->quiet) {
        server.onRequest([](const RequestRecord& record) {
            std::cerr << "[devserver] " << record.method << ' ' << record.target << ' ' << record.status << std::endl;
        });
    }
    std::cout << server.baseUrl() << std::endl;
    std::cerr << "[devserver] open " << server.baseUrl() << "/specs" << std::endl;
    if (server.updatesPort() != 0) {
        std::cerr << "[devserver] update feed at " << server.updatesOrigin() << appcastRoute << std::endl;
    }
    std::cerr << "[devserver] sign-in stand-in at " << server.signInOrigin() << " (open " << server.baseUrl() << "/sign-in)" << std::endl;

    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_unix_signal_add(SIGINT, quitLoop, loop);
    g_unix_signal_add(SIGTERM, quitLoop, loop);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    std::cerr << "[devserver] stopped" << std::endl;
    return 0;
}
