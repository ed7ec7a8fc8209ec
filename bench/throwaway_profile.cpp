#include "bench/throwaway_profile.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace zephra::bench {

namespace fs = std::filesystem;

ThrowawayProfile::ThrowawayProfile() {
    char pattern[] = "/tmp/zephra-bench-profile-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    for (const char* sub : {"home", "config/zephra-ai", "data", "cache", "runtime"}) fs::create_directories(root_ / sub);
    fs::permissions(root_ / "runtime", fs::perms::owner_all);
}

ThrowawayProfile::~ThrowawayProfile() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void ThrowawayProfile::setClientBaseUrl(const std::string& baseUrl) const {
    std::ofstream(root_ / "config/zephra-ai/preferences.json")
        << nlohmann::json{{"zephra.server_base_url", baseUrl}}.dump();
}

void ThrowawayProfile::applyTo(GSubprocessLauncher* launcher) const {
    g_subprocess_launcher_setenv(launcher, "HOME", (root_ / "home").c_str(), TRUE);
    g_subprocess_launcher_setenv(launcher, "XDG_CONFIG_HOME", (root_ / "config").c_str(), TRUE);
    g_subprocess_launcher_setenv(launcher, "XDG_DATA_HOME", (root_ / "data").c_str(), TRUE);
    g_subprocess_launcher_setenv(launcher, "XDG_CACHE_HOME", (root_ / "cache").c_str(), TRUE);
    g_subprocess_launcher_setenv(launcher, "XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), TRUE);
    g_subprocess_launcher_setenv(launcher, "GTK_A11Y", "none", TRUE);
}

}  // namespace zephra::bench
