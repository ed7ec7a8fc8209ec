/*
 * Holds the server base URL and derives the home URL from it. load reads the URL from a preference
 * store, and loadServerConfigOrDefault falls back to the production URL when that throws. update
 * changes the URL, notifies listeners, then writes it back.
 */
#include "app/settings/server_config.h"

#include <regex>
#include <utility>

#include "app/settings/build_settings.h"
#include "app/support/debug_log.h"
#include "app/support/text.h"

namespace zephra::app {

ServerConfig::ServerConfig(std::optional<std::string> baseUrl, plugins::Preferences* prefs)
    : baseUrl_(baseUrl && !baseUrl->empty() ? *baseUrl : settings::productionBaseUrl), prefs_(prefs) {}

Task<std::unique_ptr<ServerConfig>> ServerConfig::load(plugins::Preferences& prefs) {
    // A store whose file failed to load is refused before any key is read.
    if (auto failure = prefs.loadFailure()) throw plugins::PreferenceStoreError(*failure);
    auto stored = prefs.getString(serverBaseUrlKey);
    co_return std::make_unique<ServerConfig>(std::move(stored), &prefs);
}

std::string ServerConfig::homeUrl() const {
    static const std::regex trailingSlashes("/+$");
    // Every trailing slash is dropped: a base ending in "api//" gives "api/specs".
    return std::regex_replace(baseUrl_, trailingSlashes, "") + "/specs";
}

Task<void> ServerConfig::update(std::string value) {
    std::string next = trimWhitespace(value);
    if (next.empty() || next == baseUrl_) co_return;
    baseUrl_ = next;
    // Listeners hear of the change before the write, so a failing write cannot hold it back.
    notifyListeners();
    if (!prefs_) co_return;
    try {
        // Only the first failed write is logged, because std::exchange sets the flag and returns
        // its old value.
        prefs_->setString(serverBaseUrlKey, next);
    } catch (const std::exception& failure) {
        // The running process keeps the new value; saying so every time would only repeat it.
        if (!std::exchange(writeFailureLogged_, true)) {
            debugLog(std::string("[settings] cannot save the server base URL (") + failure.what() +
                     "); it holds until the program ends");
        }
    }
}

std::unique_ptr<ServerConfig> loadServerConfigOrDefault(plugins::Preferences* prefs) {
    // Without a store there is nothing to read or write.
    if (!prefs) return std::make_unique<ServerConfig>(std::nullopt, nullptr);
    auto loading = ServerConfig::load(*prefs);
    try {
        return loading.result();
    } catch (const std::exception& failure) {
        debugLog(std::string("[settings] cannot load the server base URL (") + failure.what() + "); using " +
                 settings::productionBaseUrl);
    }
    // Keep the store when only the value was unusable, so saving later keeps its other keys.
    return std::make_unique<ServerConfig>(std::nullopt, prefs);
}

}  // namespace zephra::app
