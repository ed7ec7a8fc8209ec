#pragma once
// The preferences as the application and the other facilities see them. The host opens one
// store per process and hands it to both, so two writers never race over one file.
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>

namespace zephra::plugins {

class PreferenceStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Preferences {
public:
    virtual ~Preferences() = default;

    // Why the file could not be read at start (the store then started empty); nothing when it was read.
    virtual std::optional<std::string> loadFailure() const = 0;

    // Nothing when the key is absent; throws PreferenceStoreError when it holds another type.
    virtual std::optional<std::string> getString(const std::string& key) const = 0;
    // Stores the value and rewrites the file. Throws PreferenceStoreError when the file
    // cannot be written; the value stays in memory.
    virtual void setString(const std::string& key, const std::string& value) = 0;

    // Any JSON value under `key`, for preferences that are more than one text.
    virtual std::optional<nlohmann::ordered_json> getValue(const std::string& key) const = 0;
    virtual void setValue(const std::string& key, nlohmann::ordered_json value) = 0;
};

}  // namespace zephra::plugins
