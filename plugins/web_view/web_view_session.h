#pragma once
// The one persistent network session that every web view of the process shares: cookies
// in SQLite, local storage and cache under the user's data and cache folders, so that the
// sign-in pop-up and every tab see the same sign-in state across restarts.
#include <string>

typedef struct _WebKitNetworkSession WebKitNetworkSession;
typedef struct _WebKitWebContext WebKitWebContext;

namespace zephra::plugins::web_view {

// $XDG_DATA_HOME/zephra-ai (~/.local/share/zephra-ai when unset or not absolute).
std::string webDataDirectory();
// $XDG_CACHE_HOME/zephra-ai (~/.cache/zephra-ai when unset or not absolute).
std::string webCacheDirectory();
std::string cookieDatabasePath();

// Created on first use with the folders as they are at that moment; lives as long as the
// process.
WebKitNetworkSession* sharedNetworkSession();

// The context of every view: the browser's cache model, and memory-pressure settings low
// enough to matter. Tabs of one origin share a web process, and a page closed in it leaves
// memory behind until the engine's memory-pressure handling releases it; with its defaults
// (a limit as large as the machine's memory) that never happens on a desktop.
WebKitWebContext* sharedWebContext();

// A new context set up like the shared one, with another web process memory limit; the
// conservative and strict shares of it stay the same. For measuring what the limit gives.
inline constexpr unsigned webProcessMemoryLimitMiB = 1024;
WebKitWebContext* newWebContext(unsigned memoryLimitMiB);

}  // namespace zephra::plugins::web_view
