#pragma once
// The one persistent network session that every web view of the process shares: cookies
// in SQLite, local storage and cache under the user's data and cache folders, so that the
// sign-in pop-up and every tab see the same sign-in state across restarts.
#include <string>

typedef struct _WebKitNetworkSession WebKitNetworkSession;

namespace zephra::plugins::web_view {

// $XDG_DATA_HOME/zephra-ai (~/.local/share/zephra-ai when unset or not absolute).
std::string webDataDirectory();
// $XDG_CACHE_HOME/zephra-ai (~/.cache/zephra-ai when unset or not absolute).
std::string webCacheDirectory();
std::string cookieDatabasePath();

// Created on first use with the folders as they are at that moment; lives as long as the
// process.
WebKitNetworkSession* sharedNetworkSession();

}  // namespace zephra::plugins::web_view
