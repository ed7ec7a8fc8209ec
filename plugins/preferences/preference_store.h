#pragma once
// The application's persistent key-value store: one JSON object of key to value in
// $XDG_CONFIG_HOME/zephra-ai/preferences.json, read once at start, rewritten atomically on
// every change. Anyone scripting the client may seed it by writing that file.
#include <nlohmann/json.hpp>

#include <optional>
#include <set>
#include <string>

#include "plugins/preferences/preferences.h"

namespace zephra::plugins {

class PreferenceStore final : public Preferences {
public:
    // The store's file under the user's configuration folder.
    static std::string defaultPath();

    // Reads the file; a missing file is an empty store. Throws PreferenceStoreError when
    // the file exists but cannot be read or does not hold a JSON object.
    static PreferenceStore open(const std::string& path);
    // A store that starts empty and writes to `path`; used when the file could not be read.
    static PreferenceStore empty(const std::string& path);
    // The store of the file, or an empty one that remembers why the file could not be read.
    static PreferenceStore openOrEmpty(const std::string& path);

    std::optional<std::string> loadFailure() const override { return loadFailure_; }

    const std::string& path() const { return path_; }

    std::optional<std::string> getString(const std::string& key) const override;
    // Rewrites the file whole: temporary file, flush, rename.
    void setString(const std::string& key, const std::string& value) override;
    std::optional<nlohmann::ordered_json> getValue(const std::string& key) const override;
    void setValue(const std::string& key, nlohmann::ordered_json value) override;

private:
    explicit PreferenceStore(std::string path) : path_(std::move(path)), values_(nlohmann::ordered_json::object()) {}
    // Stores `key` over the file's current content and the keys this store changed before.
    void put(const std::string& key, nlohmann::ordered_json value);
    void write() const;

    std::string path_;
    nlohmann::ordered_json values_;
    std::set<std::string> changed_;
    std::optional<std::string> loadFailure_;  // keys this store wrote, kept over the file's values
};

}  // namespace zephra::plugins
