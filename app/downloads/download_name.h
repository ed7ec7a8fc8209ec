#pragma once
// File names for downloads: what the server or link suggests is only a wish.
#include <functional>
#include <string>
#include <string_view>

namespace zephra::app {

inline constexpr const char* fallbackDownloadName = "download";
inline constexpr const char* partialDownloadSuffix = ".part";

// The suggested name as a plain file name: its last path part only (after "/" or "\"),
// without control characters or format characters (bidirectional overrides and isolates,
// zero-width characters: the Unicode category Cf), leading dots (no hidden files) or surrounding spaces, at
// most 200 bytes with its extension kept; "download" when nothing is left.
std::string safeDownloadName(std::string_view suggested);

// `name` in `folder`, or "stem (2).ext", "stem (3).ext", ... when `taken` says a name (or
// its partial file) is in use.
std::string freeDownloadPath(const std::string& folder, const std::string& name,
                             const std::function<bool(const std::string& path)>& taken);

}  // namespace zephra::app
