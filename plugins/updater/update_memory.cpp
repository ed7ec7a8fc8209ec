/*
 * Keeps the last check time and the skipped version as strings in the preferences. A store error
 * becomes nothing on a read and a log line on a write, so callers never see an exception.
 */
#include "plugins/updater/update_memory.h"

#include <charconv>
#include <iostream>


namespace zephra::plugins::updater {

std::optional<std::string> UpdateMemory::read(const char* key) const {
    try {
        return preferences_.getString(key);
    } catch (const PreferenceStoreError&) {
        return std::nullopt;
    }
}

void UpdateMemory::write(const char* key, const std::string& value) {
    try {
        preferences_.setString(key, value);
    } catch (const PreferenceStoreError& e) {
        std::cerr << "[update] could not remember " << key << ": " << e.what() << std::endl;
    }
}

std::optional<std::int64_t> UpdateMemory::lastCheck() const {
    const auto text = read(lastCheckKey);
    if (!text) return std::nullopt;
    std::int64_t value = 0;
    // The whole text must be a decimal number: "123x" stops parsing at x and leaves ptr short of
    // the end, so it reads as nothing, as does a value outside the int64 range.
    auto [ptr, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || ptr != text->data() + text->size()) return std::nullopt;
    return value;
}

// Stored as decimal text, so lastCheck can parse it back exactly.
void UpdateMemory::setLastCheck(std::int64_t unixSeconds) { write(lastCheckKey, std::to_string(unixSeconds)); }

// An unset or unreadable key reads as the empty string.
std::string UpdateMemory::skippedVersion() const { return read(skippedVersionKey).value_or(""); }

void UpdateMemory::setSkippedVersion(const std::string& version) { write(skippedVersionKey, version); }

}  // namespace zephra::plugins::updater
