// libFuzzer entry over the deep-link resolver: a link opens a page of the server or
// nothing, never a page of another origin.
// fuzz-sources: app/deeplinks/deep_link_resolver.cpp
// fuzz-packages: glib-2.0
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/deeplinks/deep_link_resolver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string base = "https://app.zephra.ai/base/";
    const std::string link(reinterpret_cast<const char*>(data), size);
    const auto url = zephra::app::resolveZephraDeepLink(link, base);
    if (url && url->rfind("https://app.zephra.ai/", 0) != 0) __builtin_trap();
    return 0;
}
