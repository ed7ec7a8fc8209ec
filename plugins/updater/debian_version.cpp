/*
 * Reads Debian version strings into epoch, upstream and revision, and orders two of them.
 * parseDebianVersion splits at the first colon for the epoch and at the last hyphen for the
 * revision, then checks the characters of each part. compareDebianVersions compares epochs as
 * numbers, then passes the upstream parts and the revisions to comparePart. comparePart walks both
 * views in turns: runs of non-digits weighed by order, then runs of digits compared as numbers.
 */
#include "plugins/updater/debian_version.h"

#include <charconv>

namespace zephra::plugins::updater {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool onlyAllowed(std::string_view text, std::string_view punctuation) {
    for (char c : text) {
        if (!isDigit(c) && !isLetter(c) && punctuation.find(c) == std::string_view::npos) return false;
    }
    return true;
}

// dpkg's weight of a character in a non-digit run; the end of the text weighs 0.
int order(char c) {
    if (isDigit(c)) return 0;
    if (isLetter(c)) return c;
    if (c == '~') return -1;
    if (c) return static_cast<unsigned char>(c) + 256;
    return 0;
}

int sign(int value) { return (value > 0) - (value < 0); }

// dpkg's verrevcmp, over views instead of NUL-terminated strings.
int comparePart(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    const auto at = [](std::string_view text, std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    while (i < a.size() || j < b.size()) {
        while ((i < a.size() && !isDigit(a[i])) || (j < b.size() && !isDigit(b[j]))) {
            const int left = order(at(a, i)), right = order(at(b, j));
            if (left != right) return sign(left - right);
            ++i;
            ++j;
        }
        while (at(a, i) == '0') ++i;
        while (at(b, j) == '0') ++j;
        int firstDifference = 0;
        while (isDigit(at(a, i)) && isDigit(at(b, j))) {
            if (!firstDifference) firstDifference = at(a, i) - at(b, j);
            ++i;
            ++j;
        }
        if (isDigit(at(a, i))) return 1;
        if (isDigit(at(b, j))) return -1;
        if (firstDifference) return sign(firstDifference);
    }
    return 0;
}

}  // namespace

std::optional<DebianVersion> parseDebianVersion(std::string_view text) {
    DebianVersion version;
    const auto colon = text.find(':');
    if (colon != std::string_view::npos) {
        const std::string_view epoch = text.substr(0, colon);
        const auto [end, error] = std::from_chars(epoch.data(), epoch.data() + epoch.size(), version.epoch);
        // dpkg keeps epochs in an int.
        if (epoch.empty() || error != std::errc() || end != epoch.data() + epoch.size() || version.epoch > 2147483647ul) {
            return std::nullopt;
        }
        text.remove_prefix(colon + 1);
    }
    // The last hyphen is used, so "1.0-2-3" gives revision "3" and upstream "1.0-2". This is why
    // "-" is allowed in the upstream part.
    const auto hyphen = text.rfind('-');
    if (hyphen != std::string_view::npos) {
        const std::string_view revision = text.substr(hyphen + 1);
        if (revision.empty() || !onlyAllowed(revision, ".+~")) return std::nullopt;
        version.revision = revision;
        text = text.substr(0, hyphen);
    }
    // Only the first colon was taken as the epoch, so any later colon stays in the upstream part,
    // as in "1:2:3".
    if (text.empty() || !isDigit(text.front()) || !onlyAllowed(text, ".-+~:")) return std::nullopt;
    version.upstream = text;
    return version;
}

int compareDebianVersions(const DebianVersion& a, const DebianVersion& b) {
    if (a.epoch != b.epoch) return a.epoch < b.epoch ? -1 : 1;
    if (const int upstream = comparePart(a.upstream, b.upstream)) return upstream;
    return comparePart(a.revision, b.revision);
}

}  // namespace zephra::plugins::updater
