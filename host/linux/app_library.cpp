#include "host/linux/app_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

namespace zephra::host {

std::string executableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

AppLibrary loadAppLibrary(const std::string& path) {
    AppLibrary library;
    // Never closed: widgets built by the library may outlive any point where that is safe.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        library.error = "Cannot load the application library " + path + ": " + (why ? why : "unknown error");
        return library;
    }
    library.entry = reinterpret_cast<AppEntryPoint>(dlsym(handle, appEntryPointSymbol));
    library.shutdown = reinterpret_cast<AppShutdown>(dlsym(handle, appShutdownSymbol));
    if (!library.entry) library.error = "The application library " + path + " has no entry point " + appEntryPointSymbol;
    return library;
}

}  // namespace zephra::host
