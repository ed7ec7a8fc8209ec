#pragma once
// Origins as the engine computes them, so that what the application compares is what the
// engine enforces, never a hand-parsed URL.
#include <optional>
#include <string>

namespace zephra::plugins::web_view {

// "scheme://host[:port]" as pages see it in self.origin (the default port left out, host
// names in their ASCII form); nothing for an opaque origin ("null", data:, about:) or a URL
// without a host.
std::optional<std::string> webOriginOf(const std::string& url);

// The user-script allow-list pattern that matches the documents of `origin`'s host.
std::string userScriptPatternFor(const std::string& origin);

}  // namespace zephra::plugins::web_view
