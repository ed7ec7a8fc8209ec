#include "app/deep_links/deep_link_resolver.h"

#include <glib.h>

#include <memory>
#include <vector>

namespace zephra::app {
namespace {

using UriPtr = std::unique_ptr<GUri, decltype(&g_uri_unref)>;

// Path, query and fragment stay as written, so a "%2F" inside a segment stays inside it.
constexpr auto rawParts = GUriFlags(G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY | G_URI_FLAGS_ENCODED_FRAGMENT);
// What a path segment may carry unescaped besides the unreserved characters.
constexpr const char* segmentReserved = "!$&'()*+,;=:@";

UriPtr parse(const std::string& text, GUriFlags flags) { return {g_uri_parse(text.c_str(), flags, nullptr), g_uri_unref}; }

std::string owned(gchar* chars) {
    std::string text = chars ? chars : "";
    g_free(chars);
    return text;
}

// Host first (in lower case), then each decoded path segment; empty ones are left out.
std::optional<std::vector<std::string>> segmentsOf(GUri* link) {
    std::vector<std::string> segments;
    if (const char* host = g_uri_get_host(link); host && *host) segments.push_back(owned(g_utf8_strdown(host, -1)));
    gchar** parts = g_strsplit(g_uri_get_path(link), "/", -1);
    bool decodable = true;
    for (gchar** part = parts; *part && decodable; ++part) {
        gchar* decoded = g_uri_unescape_string(*part, nullptr);
        decodable = decoded != nullptr;
        if (decoded && *decoded) segments.push_back(decoded);
        g_free(decoded);
    }
    g_strfreev(parts);
    if (!decodable) return std::nullopt;
    return segments;
}

}  // namespace

std::optional<std::string> resolveZephraDeepLink(const std::string& link, const std::string& baseUrl) {
    UriPtr uri = parse(link, rawParts);
    if (!uri || g_ascii_strcasecmp(g_uri_get_scheme(uri.get()), deepLinkScheme) != 0) return std::nullopt;
    const auto segments = segmentsOf(uri.get());
    if (!segments || segments->empty()) return std::nullopt;

    UriPtr base = parse(baseUrl, G_URI_FLAGS_ENCODED);
    if (!base) return std::nullopt;
    std::string path;
    for (const auto& segment : *segments) path += "/" + owned(g_uri_escape_string(segment.c_str(), segmentReserved, FALSE));
    // An empty query ("zephra://specs/42?") still replaces the base URL's.
    const char* query = g_uri_get_query(uri.get()) ? g_uri_get_query(uri.get()) : g_uri_get_query(base.get());
    const char* linkFragment = g_uri_get_fragment(uri.get());
    const char* fragment = linkFragment && *linkFragment ? linkFragment : g_uri_get_fragment(base.get());
    return owned(g_uri_join(G_URI_FLAGS_ENCODED, g_uri_get_scheme(base.get()), g_uri_get_userinfo(base.get()),
                            g_uri_get_host(base.get()), g_uri_get_port(base.get()), path.c_str(), query, fragment));
}

}  // namespace zephra::app
