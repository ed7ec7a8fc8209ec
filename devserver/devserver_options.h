#pragma once
// Command-line options of zephra-devserver.
#include <optional>
#include <string>

#include "devserver/route_updates.h"

namespace zephra::devserver {

struct DevServerOptions {
    unsigned port = 8080;
    bool quiet = false;  // no request log
    // HTTPS port of the update server; 0: none. Defaults to the port of the build's feed
    // host when that is this machine.
    unsigned updatesPort = 0;
    UpdateFeed updateFeed = UpdateFeed::newer;
};

struct ParsedOptions {
    std::optional<DevServerOptions> options;
    std::string error;  // set when options is empty
};

// --help prints the usage and exits, as GLib's option parser does.
// `argv` is the NULL-terminated argument vector of main.
ParsedOptions parseDevServerOptions(char** argv);

// The port of an "https://127.0.0.1:<port>" feed host; 0 for any other.
unsigned localFeedPort(const std::string& feedHost);

}  // namespace zephra::devserver
