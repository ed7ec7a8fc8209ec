#pragma once
// The "/via/<target>" base URLs that start a client at any page of the dev server: the
// target travels as base64url (RFC 4648 §5) because libsoup hands routes the decoded path,
// and that alphabet has neither "/" nor "%".
#include <optional>
#include <string>

namespace zephra::devserver {

// Without padding.
std::string encodeBase64Url(const std::string& text);
// Padding optional; nothing when the text is not base64url or does not decode to UTF-8.
std::optional<std::string> decodeBase64Url(std::string text);

// A base URL on the server whose home page ("/specs") goes on to `target`.
inline std::string viaBaseUrl(const std::string& serverBaseUrl, const std::string& target) {
    return serverBaseUrl + "/via/" + encodeBase64Url(target);
}

}  // namespace zephra::devserver
