#include "app/settings/server_config.h"

#include <regex>
#include <utility>

#include "app/settings/build_settings.h"
#include "app/support/debug_log.h"
#include "app/support/text.h"

namespace zephra::app {

ServerConfig::ServerConfig(std::optional<std::string> baseUrl, std::shared_ptr<plugins::PreferenceStore> prefs)
    : baseUrl_(baseUrl && !baseUrl->empty() ? *baseUrl : settings::productionBaseUrl), prefs_(std::move(prefs)) {}

Task<std::unique_ptr<ServerConfig>> ServerConfig::load(std::string storePath) {
    auto prefs = std::make_shared<plugins::PreferenceStore>(plugins::PreferenceStore::open(storePath));
    auto stored = prefs->getString(serverBaseUrlKey);
    co_return std::make_unique<ServerConfig>(std::move(stored), std::move(prefs));
}

std::string ServerConfig::homeUrl() const {
    static const std::regex trailingSlashes("/+$");
    return std::regex_replace(baseUrl_, trailingSlashes, "") + "/specs";
}

Task<void> ServerConfig::update(std::string value) {
    std::string next = trimWhitespace(value);
    if (next.empty() || next == baseUrl_) co_return;
    baseUrl_ = next;
    notifyListeners();
    if (!prefs_) co_return;
    try {
        prefs_->setString(serverBaseUrlKey, next);
    } catch (const std::exception& failure) {
        // The running process keeps the new value; saying so every time would only repeat it.
        if (!std::exchange(writeFailureLogged_, true)) {
            debugLog(std::string("[settings] cannot save the server base URL (") + failure.what() +
                     "); it holds until the program ends");
        }
    }
}

std::unique_ptr<ServerConfig> loadServerConfigOrDefault(const std::string& storePath) {
    auto loading = ServerConfig::load(storePath);
    try {
        return loading.result();
    } catch (const std::exception& failure) {
        debugLog(std::string("[settings] cannot load the server base URL (") + failure.what() + "); using " +
                 settings::productionBaseUrl);
    }
    // Keep the store when only the value was unusable, so saving later keeps its other keys.
    std::shared_ptr<plugins::PreferenceStore> prefs;
    try {
        prefs = std::make_shared<plugins::PreferenceStore>(plugins::PreferenceStore::open(storePath));
    } catch (const std::exception&) {
        prefs = std::make_shared<plugins::PreferenceStore>(plugins::PreferenceStore::empty(storePath));
    }
    return std::make_unique<ServerConfig>(std::nullopt, std::move(prefs));
}

}  // namespace zephra::app
