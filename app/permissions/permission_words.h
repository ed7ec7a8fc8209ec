#pragma once
// How permissions are named: in the preferences file, in questions and in the list of
// decisions.
#include <optional>
#include <string>
#include <vector>

#include "plugins/web_view/site_permissions.h"

namespace zephra::app {

using plugins::web_view::PermissionKind;

// The kind's name in the preferences file ("microphone", "device-info", ...).
std::string permissionKey(PermissionKind kind);
std::optional<PermissionKind> permissionKindFromKey(const std::string& key);

// What the site asks to do, after "<site> wants to": "use your microphone".
std::string permissionPhrase(PermissionKind kind, const std::string& detail = {});

// "127.0.0.1:8080 wants to use your microphone and camera".
std::string permissionQuestion(const std::string& origin, const std::vector<PermissionKind>& kinds,
                               const std::string& detail = {});

// The kind as a list heading: "Microphone", "Screen sharing".
std::string permissionTitle(PermissionKind kind);

// An origin as people read it: the host and a port other than the scheme's, without the
// scheme for http and https ("127.0.0.1:8080", "example.com").
std::string originForPeople(const std::string& origin);

}  // namespace zephra::app
