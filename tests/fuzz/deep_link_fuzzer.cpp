// libFuzzer entry over the deep-link resolver: a link opens a page of the server or
// nothing, never a page of another origin, and the page's path is the link's segments:
// each segment of the URL decodes back to the link's, in order, none lost or split.
// fuzz-sources: app/deep_links/deep_link_resolver.cpp
// fuzz-packages: glib-2.0
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/deep_links/deep_link_resolver.h"

namespace {

constexpr const char* server = "https://app.zephra.ai";

void require(bool holds) {
    if (!holds) __builtin_trap();
}

std::string taken(gchar* chars) {
    std::string text = chars ? chars : "";
    g_free(chars);
    return text;
}

// What the link names, read on its own: its host in lower case, then its path segments
// decoded, the empty ones left out; nullopt when a segment does not decode.
std::optional<std::vector<std::string>> linkSegments(const std::string& link) {
    GUri* uri = g_uri_parse(link.c_str(), GUriFlags(G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY | G_URI_FLAGS_ENCODED_FRAGMENT),
                            nullptr);
    if (!uri) return std::nullopt;
    std::vector<std::string> segments;
    if (const char* host = g_uri_get_host(uri); host && *host) segments.push_back(taken(g_utf8_strdown(host, -1)));
    gchar** parts = g_strsplit(g_uri_get_path(uri), "/", -1);
    bool decodable = true;
    for (gchar** part = parts; *part && decodable; ++part) {
        gchar* decoded = g_uri_unescape_string(*part, nullptr);
        decodable = decoded != nullptr;
        if (decoded && *decoded) segments.push_back(decoded);
        g_free(decoded);
    }
    g_strfreev(parts);
    g_uri_unref(uri);
    if (!decodable) return std::nullopt;
    return segments;
}

// The path of `url` as written (no dot segments removed), split at "/" and decoded.
std::vector<std::string> urlSegments(const std::string& url) {
    const std::string afterOrigin = url.substr(std::string(server).size());
    const std::string path = afterOrigin.substr(0, afterOrigin.find_first_of("?#"));
    std::vector<std::string> segments;
    gchar** parts = g_strsplit(path.c_str(), "/", -1);
    for (gchar** part = parts + 1; *parts && *part; ++part) {
        gchar* decoded = g_uri_unescape_string(*part, nullptr);
        require(decoded != nullptr);
        segments.push_back(decoded);
        g_free(decoded);
    }
    g_strfreev(parts);
    return segments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string base = std::string(server) + "/base/";
    const std::string link(reinterpret_cast<const char*>(data), size);
    const auto url = zephra::app::resolveZephraDeepLink(link, base);
    if (!url) return 0;

    // The server's origin, exactly.
    GUri* parsed = g_uri_parse(url->c_str(), G_URI_FLAGS_ENCODED, nullptr);
    require(parsed != nullptr);
    require(g_strcmp0(g_uri_get_scheme(parsed), "https") == 0 && g_strcmp0(g_uri_get_host(parsed), "app.zephra.ai") == 0 &&
            g_uri_get_port(parsed) == -1 && g_uri_get_userinfo(parsed) == nullptr);
    g_uri_unref(parsed);
    require(url->rfind(std::string(server) + "/", 0) == 0);

    const auto named = linkSegments(link);
    require(named && !named->empty());
    require(urlSegments(*url) == *named);
    return 0;
}
