#include "devserver/via_url.h"

#include <glib.h>

#include <regex>

namespace zephra::devserver {

std::string encodeBase64Url(const std::string& text) {
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(text.data()), text.size());
    std::string result = encoded;
    g_free(encoded);
    for (char& c : result) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!result.empty() && result.back() == '=') result.pop_back();
    return result;
}

std::optional<std::string> decodeBase64Url(std::string text) {
    static const std::regex alphabet("^[A-Za-z0-9_-]+={0,2}$");
    if (!std::regex_match(text, alphabet)) return std::nullopt;
    text.erase(text.find_last_not_of('=') + 1);
    if (text.size() % 4 == 1) return std::nullopt;
    for (char& c : text) c = c == '-' ? '+' : c == '_' ? '/' : c;
    text.append((4 - text.size() % 4) % 4, '=');
    gsize size = 0;
    guchar* bytes = g_base64_decode(text.c_str(), &size);
    std::string decoded(reinterpret_cast<const char*>(bytes), size);
    g_free(bytes);
    if (!g_utf8_validate(decoded.data(), static_cast<gssize>(decoded.size()), nullptr)) return std::nullopt;
    return decoded;
}

}  // namespace zephra::devserver
