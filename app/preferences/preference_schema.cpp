/*
 * Declares each preference with its stored key, its default and a validator, and reads and writes
 * preferences through UserPreferences. value lays the in-memory unsaved_ map over the backing
 * store. It returns the default for any key that is missing or fails its validator, and logs a bad
 * stored value once per key. set validates the value and skips unchanged values before it tries
 * the store. Whatever could not be saved stays in unsaved_, so reads still see it, and each real
 * change notifies the listeners.
 */
#include "app/preferences/preference_schema.h"

#include <glib.h>

#include <algorithm>

#include "app/support/debug_log.h"

namespace zephra::app {
namespace prefs {
namespace {

using Json = nlohmann::ordered_json;

bool isBool(const Json& v) { return v.is_boolean(); }
// An empty array passes; any item that is not a string fails the whole list.
bool isTextList(const Json& v) {
    if (!v.is_array()) return false;
    for (const auto& item : v) {
        if (!item.is_string()) return false;
    }
    return true;
}
// The choices are copied into the returned check, so the list needs no other owner.
std::function<bool(const Json&)> oneOf(std::vector<std::string> choices) {
    return [choices = std::move(choices)](const Json& v) {
        return v.is_string() && std::find(choices.begin(), choices.end(), v.get<std::string>()) != choices.end();
    };
}
// An empty string passes through isHostAndPort, which keeps the empty defaults valid.
bool isProxyAddress(const Json& v) { return v.is_string() && isHostAndPort(v.get<std::string>()); }
// Empty means no folder chosen; otherwise only an absolute path is accepted.
bool isFolder(const Json& v) { return v.is_string() && (v.get<std::string>().empty() || g_path_is_absolute(v.get<std::string>().c_str())); }
// Integers from -1 up are accepted; fractions and anything below -1 fail.
bool isUntil(const Json& v) { return v.is_number_integer() && v.get<std::int64_t>() >= -1; }
bool isOpenTabs(const Json& v) {
    // Keys besides urls and active are allowed, but those two must exist with the right types.
    return v.is_object() && v.contains("urls") && isTextList(v["urls"]) && v.contains("active") && v["active"].is_number_integer();
}

}  // namespace

// Each default must pass its own validator, because value returns the default unchecked when the
// stored value fails.
const PreferenceKey startInTray{"zephra.startup.start_in_tray", false, isBool};
const PreferenceKey keepRunningInTray{"zephra.window.keep_running_in_tray", true, isBool};
const PreferenceKey reopenTabs{"zephra.tabs.reopen", true, isBool};
const PreferenceKey openTabs{"zephra.tabs.open", Json{{"urls", Json::array()}, {"active", 0}}, isOpenTabs};
const PreferenceKey downloadFolder{"zephra.downloads.folder", "", isFolder};
const PreferenceKey askWhereToSave{"zephra.downloads.ask_where_to_save", false, isBool};
const PreferenceKey showNotifications{"zephra.notifications.show", true, isBool};
const PreferenceKey doNotDisturbUntil{"zephra.notifications.do_not_disturb_until", 0, isUntil};
const PreferenceKey spellChecking{"zephra.spelling.enabled", true, isBool};
const PreferenceKey spellingLanguages{"zephra.spelling.languages", Json::array(), isTextList};
const PreferenceKey proxyMode{"zephra.proxy.mode", "system", oneOf({"system", "none", "manual"})};
const PreferenceKey proxyHttp{"zephra.proxy.http", "", isProxyAddress};
const PreferenceKey proxyHttps{"zephra.proxy.https", "", isProxyAddress};
const PreferenceKey proxySocks{"zephra.proxy.socks", "", isProxyAddress};
const PreferenceKey proxyIgnoreHosts{"zephra.proxy.ignore_hosts", Json::array({"localhost", "127.0.0.0/8", "::1"}), isTextList};
const PreferenceKey hardwareAcceleration{"zephra.advanced.hardware_acceleration", "automatic", oneOf({"automatic", "on", "off"})};
const PreferenceKey developerTools{"zephra.advanced.developer_tools", false, isBool};

const std::vector<const PreferenceKey*>& allPreferenceKeys() {
    // Built on first use and kept for later calls; it lists all 17 keys declared above.
    static const std::vector<const PreferenceKey*> all{
        &startInTray, &keepRunningInTray, &reopenTabs, &openTabs, &downloadFolder, &askWhereToSave,
        &showNotifications, &doNotDisturbUntil, &spellChecking, &spellingLanguages, &proxyMode, &proxyHttp,
        &proxyHttps, &proxySocks, &proxyIgnoreHosts, &hardwareAcceleration, &developerTools,
    };
    return all;
}

}  // namespace prefs

bool isHostAndPort(const std::string& text) {
    // Empty means not set, and passes.
    if (text.empty()) return true;
    const auto colon = text.rfind(':');
    // The port follows the last colon. A colon at the start or end, or more than five characters
    // after it, fails, so :80, host: and host:123456 are refused before any digit is read.
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size() || text.size() - colon > 6) return false;
    std::int64_t port = 0;
    for (auto c : text.substr(colon + 1)) {
        if (!g_ascii_isdigit(c)) return false;
        // At most five digits reach this sum, so it cannot overflow; proxy.lan:3128 gives 3128.
        port = port * 10 + (c - '0');
    }
    for (auto c : text.substr(0, colon)) {
        // A host name, an IPv4 address or a bracketed IPv6 one; nothing that would end the URL.
        if (!g_ascii_isalnum(c) && c != '.' && c != '-' && c != '[' && c != ']' && c != ':') return false;
    }
    // Zero and values past 65535 fail here, so host:0 and host:99999 are refused.
    return port >= 1 && port <= 65535;
}

UserPreferences::UserPreferences(plugins::Preferences* store, std::function<void(const std::string&)> log)
    : store_(store), log_(log ? std::move(log) : [](const std::string& line) { debugLog(line); }) {}

nlohmann::ordered_json UserPreferences::value(const PreferenceKey& key) const {
    std::optional<nlohmann::ordered_json> held;
    // An unsaved value takes precedence over the store, which may hold an older value or none.
    if (auto it = unsaved_.find(key.key); it != unsaved_.end()) {
        held = *it;
    } else if (store_) {
        // With a null store, held stays empty unless there is an unsaved value, so only unsaved
        // values and defaults are seen.
        held = store_->getValue(key.key);
    }
    if (!held) return key.defaultValue;
    if (key.valid(*held)) return *held;
    // reported_ records the keys already logged, so a bad stored value is reported once rather
    // than on every read.
    if (reported_.insert(key.key).second) {
        log_(std::string("[preferences] ") + key.key + " holds " + held->dump() + ", which it cannot be; using " +
             key.defaultValue.dump());
    }
    return key.defaultValue;
}

// These conversions rely on the validator having fixed the JSON type; reading a key with the wrong
// accessor throws from nlohmann::json.
bool UserPreferences::flag(const PreferenceKey& key) const { return value(key).get<bool>(); }
std::string UserPreferences::text(const PreferenceKey& key) const { return value(key).get<std::string>(); }
std::int64_t UserPreferences::number(const PreferenceKey& key) const { return value(key).get<std::int64_t>(); }
std::vector<std::string> UserPreferences::texts(const PreferenceKey& key) const {
    return value(key).get<std::vector<std::string>>();
}

bool UserPreferences::set(const PreferenceKey& key, nlohmann::ordered_json value) {
    // An invalid value is refused outright; nothing is stored and no one is notified.
    if (!key.valid(value)) return false;
    // The value is compared with the effective value, default included, so setting a key to what
    // it already reads writes nothing and notifies no one.
    if (value == this->value(key)) return true;
    // Clearing the report mark lets a later bad stored value for this key be logged again.
    reported_.erase(key.key);
    bool saved = false;
    if (store_) {
        try {
            store_->setValue(key.key, value);
            saved = true;
        } catch (const std::exception& failure) {
            // Only the first failed write of the run is logged; later failures stay silent.
            if (!std::exchange(writeFailureLogged_, true)) {
                log_(std::string("[preferences] cannot save the preferences (") + failure.what() +
                     "); changes hold until the program ends");
            }
        }
    }
    if (saved) {
        // After a successful save the store is current, so any older unsaved copy must go, or it
        // would shadow the store.
        unsaved_.erase(key.key);
    } else {
        // Kept in memory so that value returns it until the program ends or a later save succeeds.
        unsaved_[key.key] = std::move(value);
    }
    notifyListeners();
    return true;
}

}  // namespace zephra::app
