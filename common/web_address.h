#pragma once
// What the program reads from an address: its scheme, host and port, through GLib's URI
// parser, so that every feature reads an address the same way.
#include <glib.h>

#include <memory>
#include <optional>
#include <string>

namespace zephra {

struct WebAddressParts {
    std::string scheme;  // lower case
    std::string host;    // as written, without an IPv6 address's brackets; may be empty
    int port = -1;       // -1 where the address names none
};

// Nothing where `url` is not an absolute URI.
inline std::optional<WebAddressParts> partsOf(const std::string& url) {
    std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr), g_uri_unref);
    if (!uri) return std::nullopt;
    WebAddressParts parts;
    gchar* scheme = g_ascii_strdown(g_uri_get_scheme(uri.get()), -1);
    parts.scheme = scheme;
    g_free(scheme);
    if (const char* host = g_uri_get_host(uri.get())) parts.host = host;
    parts.port = g_uri_get_port(uri.get());
    return parts;
}

inline bool parsesAsUri(const std::string& url) { return partsOf(url).has_value(); }

// Lower case; empty where `url` has no scheme.
inline std::string schemeOf(const std::string& url) {
    const char* scheme = g_uri_peek_scheme(url.c_str());  // interned, lower case, or null
    return scheme ? scheme : "";
}

// An http or https address: what a tab, a button or a pop-up may load.
inline bool isWebAddress(const std::string& url) {
    const std::string scheme = schemeOf(url);
    return scheme == "http" || scheme == "https";
}

// An http(s) address whose scheme is written in lower case, as files that others read keep
// it: "HTTPS://…" loads, but a reader matching "http" would not take it.
inline bool isLowerCaseWebAddress(const std::string& url) { return isWebAddress(url) && url.starts_with("http"); }

// The host as an address writes it: an IPv6 address in brackets.
inline std::string hostAsWritten(const WebAddressParts& parts) {
    return parts.host.find(':') != std::string::npos ? "[" + parts.host + "]" : parts.host;
}

// Empty where `url` names no host.
inline std::string hostOf(const std::string& url) {
    const auto parts = partsOf(url);
    return parts ? parts->host : std::string();
}

inline std::string lowerCaseHostOf(const std::string& url) {
    gchar* folded = g_ascii_strdown(hostOf(url).c_str(), -1);
    std::string lower = folded;
    g_free(folded);
    return lower;
}

// "host" or "host:port" as the address names them; empty without a host.
inline std::string hostAndPortOf(const std::string& url) {
    const auto parts = partsOf(url);
    if (!parts || parts->host.empty()) return {};
    const std::string host = hostAsWritten(*parts);
    return parts->port > 0 ? host + ":" + std::to_string(parts->port) : host;
}

}  // namespace zephra
