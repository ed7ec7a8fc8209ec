#include "app/tab_strip/spec_url.h"

#include <glib.h>

#include <regex>

namespace zephra::app {
namespace {

const std::regex& specPathPattern() {
    static const std::regex pattern("^/[^/]+/[^/]+/specs/[^/]+");
    return pattern;
}

}  // namespace

bool isSpecUrl(const std::string& url) {
    if (url.empty()) return false;
    gchar* path = nullptr;
    // Splitting accepts relative references too; the path stays percent-encoded.
    if (!g_uri_split(url.c_str(), G_URI_FLAGS_ENCODED, nullptr, nullptr, nullptr, nullptr, &path, nullptr, nullptr, nullptr)) {
        return false;
    }
    const bool matches = std::regex_search(path, specPathPattern());
    g_free(path);
    return matches;
}

std::optional<std::string> copyableSpecUrl(const TabEntry& entry) {
    if (!isSpecUrl(entry.url)) return std::nullopt;
    return entry.url;
}

}  // namespace zephra::app
