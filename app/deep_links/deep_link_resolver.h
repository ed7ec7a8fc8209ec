#pragma once
// Maps a zephra: link onto a page under the server base URL: the link's host and path
// segments become the path, its query and fragment come along.
#include <optional>
#include <string>

namespace zephra::app {

inline constexpr const char* deepLinkScheme = "zephra";

// The URL to open for `link`, or nothing when the link is not a zephra: URI or names no
// page (no non-empty segment). zephra://specs/42?tab=notes#top and zephra:///specs/42?...
// both give <origin of baseUrl>/specs/42?tab=notes#top; a path of the base URL is replaced.
std::optional<std::string> resolveZephraDeepLink(const std::string& link, const std::string& baseUrl);

}  // namespace zephra::app
