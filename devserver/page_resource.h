#pragma once
// The pages and assets compiled into the program, looked up by their name in devserver/pages.
#include <optional>
#include <string>
#include <string_view>

namespace zephra::devserver {

struct PageResource {
    std::string body;
    std::string contentType;
};

// Names are relative to devserver/pages ("specs.html", "assets/app.js"); nothing outside the
// compiled-in set is ever found, whatever the name holds.
std::optional<PageResource> pageResource(std::string_view name);

// The Content-Type for a file name, by extension; octet-stream when unknown.
std::string contentTypeFor(std::string_view name);

}  // namespace zephra::devserver
