#pragma once
// Command-line options of zephra-devserver.
#include <optional>
#include <string>

namespace zephra::devserver {

struct DevServerOptions {
    unsigned port = 8080;
    bool quiet = false;  // no request log
};

struct ParsedOptions {
    std::optional<DevServerOptions> options;
    std::string error;  // set when options is empty
};

// --help prints the usage and exits, as GLib's option parser does.
// `argv` is the NULL-terminated argument vector of main.
ParsedOptions parseDevServerOptions(char** argv);

}  // namespace zephra::devserver
