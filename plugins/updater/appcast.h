#pragma once
// The release feed: an RSS document whose items describe released versions, each with
// downloadable packages (enclosures) for one or more systems.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephra::plugins::updater {

struct Enclosure {
    std::string url;
    std::optional<std::uint64_t> length;  // bytes; absent or unreadable: none
    std::string type;                     // MIME type
    std::string os;                       // "linux", "windows", …; empty when not given
    std::string dsaSignature;             // base64
    std::string edSignature;              // base64
};

struct AppcastItem {
    std::string title;
    std::string version;       // the build version that orders releases
    std::string shortVersion;  // shown to people; may be empty
    std::string releaseNotesLink;
    std::string description;   // release notes as text when there is no link
    std::string minimumSystemVersion;
    std::vector<Enclosure> enclosures;

    // What a person reads: the short version when there is one.
    const std::string& displayVersion() const { return shortVersion.empty() ? version : shortVersion; }
};

// Larger feeds are refused before parsing.
inline constexpr std::size_t maxAppcastBytes = 1024 * 1024;
// Elements nested deeper than this refuse the feed.
inline constexpr int maxAppcastDepth = 16;

// The feed's items in document order; nothing when the text is not one well-formed rss
// document (or exceeds the limits above). Items without a version are left out. Only the five XML
// entities and character references are known; a document type that declares its own is
// not read, so nothing expands.
std::optional<std::vector<AppcastItem>> parseAppcast(std::string_view text);

// The newest item newer than `runningVersion` that has an enclosure for `os` and whose
// minimum system version (when given) `systemVersion` meets, with that enclosure first in
// its list. Nothing when no such item exists. `skippedVersion` is never offered.
std::optional<AppcastItem> chooseUpdate(const std::vector<AppcastItem>& items, std::string_view os,
                                        std::string_view runningVersion, std::string_view systemVersion,
                                        std::string_view skippedVersion = {});

}  // namespace zephra::plugins::updater
