#include "plugins/web_view/web_view_session.h"

#include <glib.h>
#include <webkit/webkit.h>

#include <cstdlib>

namespace zephra::plugins::web_view {
namespace {

constexpr const char* profileFolder = "zephra-ai";

// A web process holds one tab, or several once processes are rationed. Past the
// conservative share of the limit it drops caches; past the strict share it also collects
// the garbage of closed pages, which otherwise stays for as long as the process does.
constexpr double conservativeMemoryThreshold = 0.25;
constexpr double strictMemoryThreshold = 0.4;
constexpr double memoryPollSeconds = 10;

// Read on every call rather than through GLib's cached copies, which are fixed the first
// time anything in the process asks.
std::string userFolder(const char* variable, const char* underHome) {
    const char* value = std::getenv(variable);
    if (value && g_path_is_absolute(value)) return value;
    const char* home = std::getenv("HOME");
    std::string base = home && *home ? home : g_get_home_dir();
    return base + "/" + underHome;
}

}  // namespace

std::string webDataDirectory() { return userFolder("XDG_DATA_HOME", ".local/share") + "/" + profileFolder; }

std::string webCacheDirectory() { return userFolder("XDG_CACHE_HOME", ".cache") + "/" + profileFolder; }

std::string cookieDatabasePath() { return webDataDirectory() + "/cookies.sqlite"; }

WebKitNetworkSession* sharedNetworkSession() {
    static WebKitNetworkSession* session = [] {
        const std::string data = webDataDirectory();
        const std::string cache = webCacheDirectory();
        g_mkdir_with_parents(data.c_str(), 0700);
        g_mkdir_with_parents(cache.c_str(), 0700);
        WebKitNetworkSession* created = webkit_network_session_new(data.c_str(), cache.c_str());
        WebKitCookieManager* cookies = webkit_network_session_get_cookie_manager(created);
        // Without an explicit store the cookies may live only in memory.
        webkit_cookie_manager_set_persistent_storage(cookies, cookieDatabasePath().c_str(),
                                                     WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
        // Identity providers sign in through third-party cookies.
        webkit_cookie_manager_set_accept_policy(cookies, WEBKIT_COOKIE_POLICY_ACCEPT_ALWAYS);
        return created;
    }();
    return session;
}

WebKitWebContext* newWebContext(unsigned memoryLimitMiB) {
    WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(pressure, memoryLimitMiB);
    webkit_memory_pressure_settings_set_conservative_threshold(pressure, conservativeMemoryThreshold);
    webkit_memory_pressure_settings_set_strict_threshold(pressure, strictMemoryThreshold);
    // Never ended for its size: a tab's crash page is no way to free memory.
    webkit_memory_pressure_settings_set_kill_threshold(pressure, 0);
    webkit_memory_pressure_settings_set_poll_interval(pressure, memoryPollSeconds);
    auto* created = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", pressure, nullptr));
    webkit_memory_pressure_settings_free(pressure);
    webkit_web_context_set_cache_model(created, WEBKIT_CACHE_MODEL_WEB_BROWSER);
    return created;
}

WebKitWebContext* sharedWebContext() {
    static WebKitWebContext* context = newWebContext(webProcessMemoryLimitMiB);
    return context;
}

}  // namespace zephra::plugins::web_view
