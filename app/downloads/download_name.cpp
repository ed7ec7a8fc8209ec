#include "app/downloads/download_name.h"

#include <glib.h>

#include "app/support/text.h"

namespace zephra::app {
namespace {

constexpr std::size_t longestName = 200;

bool isControl(gunichar c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029; }

// Invisible characters that change how the rest reads: a right-to-left override shows
// "invoice\u202Elmth.txt" as "invoicetxt.html"; zero-width ones hide what a name really is.
bool isFormat(gunichar c) { return g_unichar_type(c) == G_UNICODE_FORMAT; }

// Cuts at a character boundary.
std::string cutUtf8(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    const char* start = text.c_str();
    const char* end = g_utf8_find_prev_char(start, start + bytes + 1);
    return end ? std::string(start, end) : std::string();
}

}  // namespace

std::string safeDownloadName(std::string_view suggested) {
    std::string valid(suggested);
    std::erase(valid, '\0');  // a control character like the others, and the end of a C string
    if (!g_utf8_validate(valid.c_str(), static_cast<gssize>(valid.size()), nullptr)) {
        gchar* mended = g_utf8_make_valid(valid.c_str(), static_cast<gssize>(valid.size()));
        valid = mended;
        g_free(mended);
    }
    const auto slash = valid.find_last_of("/\\");
    if (slash != std::string::npos) valid.erase(0, slash + 1);
    std::string name;
    for (const char* p = valid.c_str(); *p; p = g_utf8_next_char(p)) {
        const char* next = g_utf8_next_char(p);
        const gunichar c = g_utf8_get_char(p);
        if (!isControl(c) && !isFormat(c)) name.append(p, static_cast<std::size_t>(next - p));
    }
    name = trimWhitespace(name);
    name.erase(0, name.find_first_not_of('.'));
    name = trimWhitespace(name);
    if (name.size() > longestName) {
        const auto dot = name.rfind('.');
        const std::string extension = dot != std::string::npos && name.size() - dot <= 16 ? name.substr(dot) : "";
        name = cutUtf8(name.substr(0, name.size() - extension.size()), longestName - extension.size()) + extension;
    }
    return name.empty() ? fallbackDownloadName : name;
}

std::string freeDownloadPath(const std::string& folder, const std::string& name,
                             const std::function<bool(const std::string& path)>& taken) {
    const auto dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : "";
    for (int number = 1;; ++number) {
        const std::string candidate = folder + "/" + (number == 1 ? name : stem + " (" + std::to_string(number) + ")" + extension);
        if (!taken(candidate) && !taken(candidate + partialDownloadSuffix)) return candidate;
    }
}

}  // namespace zephra::app
