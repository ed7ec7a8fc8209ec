#pragma once
// The decisions the user made, per origin and kind, kept in the preferences file under one
// key: {"<origin>": {"microphone": "allow", "camera": "deny"}}. Entries this version does
// not know (another kind, another word) are kept as they are and count as undecided.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/permissions/permission_words.h"
#include "app/support/observable.h"
#include "plugins/preferences/preferences.h"

namespace zephra::app {

inline constexpr const char* sitePermissionsKey = "zephra.site_permissions";

enum class Decision { allow, deny };

class PermissionStore : public Observable {
public:
    // `prefs` may be null: decisions then last for the run. It must outlive the store.
    explicit PermissionStore(plugins::Preferences* prefs);

    std::optional<Decision> decision(const std::string& origin, PermissionKind kind) const;
    void remember(const std::string& origin, PermissionKind kind, Decision decision);
    void forget(const std::string& origin, PermissionKind kind);

    // Every remembered decision, by origin.
    std::map<std::string, std::map<PermissionKind, Decision>> all() const;
    // The origins with a decision on notifications, allowed or denied.
    std::vector<std::string> originsWith(PermissionKind kind, Decision decision) const;

private:
    void store();

    plugins::Preferences* prefs_;
    nlohmann::ordered_json entries_ = nlohmann::ordered_json::object();
};

}  // namespace zephra::app
