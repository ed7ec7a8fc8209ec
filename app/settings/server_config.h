#pragma once
// The server base URL: loaded from the preference store, the home URL of every tab derived
// from it, changes stored and announced.
#include <memory>
#include <optional>
#include <string>

#include "app/support/observable.h"
#include "app/support/task.h"
#include "plugins/preferences/preferences.h"

namespace zephra::app {

inline constexpr const char* serverBaseUrlKey = "zephra.server_base_url";

class ServerConfig : public Observable {
public:
    // No base URL stands for the production server. `prefs` may be null (nothing is stored).
    ServerConfig(std::optional<std::string> baseUrl, plugins::Preferences* prefs);

    // Reads the base URL from the store (missing or empty: production; otherwise used as
    // stored). Fails when the store's file could not be read or the value is of another type.
    static Task<std::unique_ptr<ServerConfig>> load(plugins::Preferences& prefs);

    const std::string& baseUrl() const { return baseUrl_; }
    // The base URL without trailing "/" followed by "/specs".
    std::string homeUrl() const;

    // Trims; ignores blank or unchanged text; otherwise notifies, then stores. A failing
    // write is swallowed: the new value stays in effect for this run.
    Task<void> update(std::string value);

    // The store the base URL lives in, for the other preferences; null when nothing is stored.
    plugins::Preferences* preferences() const { return prefs_; }

private:
    std::string baseUrl_;
    plugins::Preferences* prefs_;
    bool writeFailureLogged_ = false;
};

// The "[settings] " mend for a store that cannot be read: start at the production server
// with whatever part of the store can still be kept, and say so in the debug log.
// `prefs` null: nothing is stored.
std::unique_ptr<ServerConfig> loadServerConfigOrDefault(plugins::Preferences* prefs);

}  // namespace zephra::app
