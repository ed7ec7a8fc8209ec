#pragma once
// The user's preferences as the application reads them: every key with its type, its
// default and what counts as a valid value. A value the file holds that is not valid reads
// as the default (one log line per key); keys the schema does not know are left in the file.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/support/observable.h"
#include "plugins/preferences/preferences.h"

namespace zephra::app {

struct PreferenceKey {
    const char* key;
    nlohmann::ordered_json defaultValue;
    std::function<bool(const nlohmann::ordered_json&)> valid;
};

namespace prefs {
extern const PreferenceKey startInTray;
extern const PreferenceKey keepRunningInTray;
extern const PreferenceKey reopenTabs;
extern const PreferenceKey openTabs;  // {"urls": [...], "active": n}, written as tabs change
extern const PreferenceKey downloadFolder;  // "" is the desktop's download folder
extern const PreferenceKey askWhereToSave;
extern const PreferenceKey showNotifications;
extern const PreferenceKey doNotDisturbUntil;  // Unix seconds; 0 off, -1 until turned off
extern const PreferenceKey spellChecking;
extern const PreferenceKey spellingLanguages;  // empty: the desktop's languages
extern const PreferenceKey proxyMode;          // "system", "none" or "manual"
extern const PreferenceKey proxyHttp;          // "host:port" or ""
extern const PreferenceKey proxyHttps;
extern const PreferenceKey proxySocks;
extern const PreferenceKey proxyIgnoreHosts;  // list of host patterns
extern const PreferenceKey hardwareAcceleration;  // "automatic", "on" or "off"
extern const PreferenceKey developerTools;

// Every key above, for the documentation test and the file's readers.
const std::vector<const PreferenceKey*>& allPreferenceKeys();
}  // namespace prefs

// "host:port" with a port of 1–65535; empty text is valid too (not set).
bool isHostAndPort(const std::string& text);

class UserPreferences : public Observable {
public:
    // `store` may be null: every key reads its default and changes hold for this run.
    // `log` gets the line about a bad value.
    explicit UserPreferences(plugins::Preferences* store,
                             std::function<void(const std::string&)> log = nullptr);

    nlohmann::ordered_json value(const PreferenceKey& key) const;
    bool flag(const PreferenceKey& key) const;
    std::string text(const PreferenceKey& key) const;
    std::int64_t number(const PreferenceKey& key) const;
    std::vector<std::string> texts(const PreferenceKey& key) const;

    // Stores a valid value and tells the listeners; an invalid one is refused (false). A
    // failing write keeps the value for this run and is logged once.
    bool set(const PreferenceKey& key, nlohmann::ordered_json value);

private:
    plugins::Preferences* store_;
    std::function<void(const std::string&)> log_;
    nlohmann::ordered_json unsaved_ = nlohmann::ordered_json::object();  // without a store, or after a failed write
    mutable std::set<std::string> reported_;
    bool writeFailureLogged_ = false;
};

}  // namespace zephra::app
