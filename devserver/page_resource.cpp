#include "devserver/page_resource.h"

#include <gio/gio.h>

#include <array>
#include <utility>

extern "C" GResource* zephra_devserver_pages_get_resource(void);

namespace zephra::devserver {

namespace {
constexpr std::string_view resourcePrefix = "/ai/zephra/devserver/";
}

std::string contentTypeFor(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> types{{
        {".html", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
    }};
    for (const auto& [extension, type] : types) {
        if (name.ends_with(extension)) return std::string(type);
    }
    return "application/octet-stream";
}

std::optional<PageResource> pageResource(std::string_view name) {
    const std::string path = std::string(resourcePrefix) + std::string(name);
    GBytes* bytes = g_resource_lookup_data(zephra_devserver_pages_get_resource(), path.c_str(),
                                           G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    if (!bytes) return std::nullopt;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    PageResource resource{std::string(data, size), contentTypeFor(name)};
    g_bytes_unref(bytes);
    return resource;
}

}  // namespace zephra::devserver
