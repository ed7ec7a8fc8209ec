#pragma once
// What the update engine remembers across runs, in the application's preferences file:
// when it last checked and which version the user chose to skip.
#include <cstdint>
#include <optional>
#include <string>

#include "plugins/preferences/preferences.h"

namespace zephra::plugins::updater {

class UpdateMemory {
public:
    explicit UpdateMemory(Preferences& preferences) : preferences_(preferences) {}

    // Unreadable or unset values read as nothing; failed writes are logged and forgotten.
    std::optional<std::int64_t> lastCheck() const;
    void setLastCheck(std::int64_t unixSeconds);
    std::string skippedVersion() const;
    void setSkippedVersion(const std::string& version);

    static constexpr const char* lastCheckKey = "zephra.updates.last_check";
    static constexpr const char* skippedVersionKey = "zephra.updates.skipped_version";

private:
    std::optional<std::string> read(const char* key) const;
    void write(const char* key, const std::string& value);

    Preferences& preferences_;
};

}  // namespace zephra::plugins::updater
