#pragma once
// The application's persistent key-value store: one JSON object of key to value in
// $XDG_CONFIG_HOME/zephra-ai/preferences.json, read once at start, rewritten atomically on
// every change. Anyone scripting the client may seed it by writing that file.
#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>

namespace zephra::plugins {

class PreferenceStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PreferenceStore {
public:
    // The store's file under the user's configuration folder.
    static std::string defaultPath();

    // Reads the file; a missing file is an empty store. Throws PreferenceStoreError when
    // the file exists but cannot be read or does not hold a JSON object.
    static PreferenceStore open(const std::string& path);
    // A store that starts empty and writes to `path`; used when the file could not be read.
    static PreferenceStore empty(const std::string& path);

    const std::string& path() const { return path_; }

    // Nothing when the key is absent; throws PreferenceStoreError when it holds another type.
    std::optional<std::string> getString(const std::string& key) const;

    // Stores the value and rewrites the file (temporary file, flush, rename). Throws
    // PreferenceStoreError when the file cannot be written; the value stays in memory.
    void setString(const std::string& key, const std::string& value);

    // Any JSON value under `key`, for preferences that are more than one text.
    std::optional<nlohmann::ordered_json> getValue(const std::string& key) const;
    void setValue(const std::string& key, nlohmann::ordered_json value);

private:
    explicit PreferenceStore(std::string path) : path_(std::move(path)), values_(nlohmann::ordered_json::object()) {}
    // Stores `key` over the file's current content and the keys this store changed before.
    void put(const std::string& key, nlohmann::ordered_json value);
    void write() const;

    std::string path_;
    nlohmann::ordered_json values_;
    std::set<std::string> changed_;  // keys this store wrote, kept over the file's values
};

}  // namespace zephra::plugins
