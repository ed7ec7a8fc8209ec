/*
 * Keeps the decisions as the raw JSON object from the preferences, so entries it cannot parse
 * survive every rewrite. Lookups parse on the fly. decisionOf knows only the two words, and all()
 * skips unknown kinds and values. remember and forget change the JSON and then call store, which
 * notifies listeners first and writes the whole object afterwards. A failed write is only logged,
 * and the change stays in memory.
 */
#include "app/permissions/permission_store.h"

#include "app/support/debug_log.h"

namespace zephra::app {
namespace {

constexpr const char* allowWord = "allow";
constexpr const char* denyWord = "deny";

// Anything but exactly these strings, including non-string values, is undecided.
std::optional<Decision> decisionOf(const nlohmann::ordered_json& value) {
    if (value == allowWord) return Decision::allow;
    if (value == denyWord) return Decision::deny;
    return std::nullopt;
}

}  // namespace

PermissionStore::PermissionStore(plugins::Preferences* prefs) : prefs_(prefs) {
    if (!prefs_) return;
    try {
        const auto stored = prefs_->getValue(sitePermissionsKey);
        // A value that is not an object is ignored, and the store starts empty.
        if (stored && stored->is_object()) entries_ = *stored;
    } catch (const std::exception& error) {
        debugLog(std::string("[permissions] the stored decisions could not be read: ") + error.what());
    }
}

std::optional<Decision> PermissionStore::decision(const std::string& origin, PermissionKind kind) const {
    auto site = entries_.find(origin);
    if (site == entries_.end() || !site->is_object()) return std::nullopt;
    auto entry = site->find(permissionKey(kind));
    return entry == site->end() ? std::nullopt : decisionOf(*entry);
}

void PermissionStore::remember(const std::string& origin, PermissionKind kind, Decision decision) {
    // An empty origin is never stored. An unchanged decision returns early, so listeners and the
    // file are not touched.
    if (origin.empty() || this->decision(origin, kind) == decision) return;
    auto& site = entries_[origin];
    // A missing origin comes back from operator[] as null, and any non-object is replaced by an
    // empty object.
    if (!site.is_object()) site = nlohmann::ordered_json::object();
    site[permissionKey(kind)] = decision == Decision::allow ? allowWord : denyWord;
    store();
}

void PermissionStore::forget(const std::string& origin, PermissionKind kind) {
    auto site = entries_.find(origin);
    if (site == entries_.end() || !site->is_object() || !site->contains(permissionKey(kind))) return;
    site->erase(permissionKey(kind));
    // A site left with no kinds is removed entirely.
    if (site->empty()) entries_.erase(origin);
    store();
}

std::map<std::string, std::map<PermissionKind, Decision>> PermissionStore::all() const {
    std::map<std::string, std::map<PermissionKind, Decision>> result;
    for (const auto& [origin, site] : entries_.items()) {
        if (!site.is_object()) continue;
        for (const auto& [key, value] : site.items()) {
            const auto kind = permissionKindFromKey(key);
            const auto decision = decisionOf(value);
            if (kind && decision) result[origin][*kind] = *decision;
        }
    }
    return result;
}

std::vector<std::string> PermissionStore::originsWith(PermissionKind kind, Decision decision) const {
    std::vector<std::string> origins;
    // Built on all(), so only parsed decisions count, and origins come out in map order.
    for (const auto& [origin, decisions] : all()) {
        auto it = decisions.find(kind);
        if (it != decisions.end() && it->second == decision) origins.push_back(origin);
    }
    return origins;
}

void PermissionStore::store() {
    notifyListeners();
    if (!prefs_) return;
    try {
        prefs_->setValue(sitePermissionsKey, entries_);
    } catch (const std::exception& error) {
        debugLog(std::string("[permissions] the decision could not be stored: ") + error.what());
    }
}

}  // namespace zephra::app
