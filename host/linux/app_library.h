#pragma once
// Loads the application library from the data folder beside the executable.
#include <string>

#include "channel/engine_context.h"

namespace zephra::host {

struct AppLibrary {
    AppEntryPoint entry = nullptr;
    AppShutdown shutdown = nullptr;  // optional
    std::string error;               // why loading failed, for stderr
};

// The folder holding the running executable (symbolic links resolved).
std::string executableFolder();

AppLibrary loadAppLibrary(const std::string& path);

}  // namespace zephra::host
