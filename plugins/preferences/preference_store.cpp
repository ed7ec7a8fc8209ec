#include "plugins/preferences/preference_store.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/file_replacement.h"

namespace zephra::plugins {

namespace fs = std::filesystem;

std::string PreferenceStore::defaultPath() {
    // Read fresh: GLib caches the folder for the life of the process.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base = config && *config ? config : std::string(g_get_home_dir()) + "/.config";
    return base + "/zephra-ai/preferences.json";
}

PreferenceStore PreferenceStore::open(const std::string& path) {
    PreferenceStore store(path);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return store;
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    if (!in || !(buffer << in.rdbuf())) throw PreferenceStoreError("cannot read " + path);
    auto parsed = nlohmann::ordered_json::parse(buffer.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) throw PreferenceStoreError(path + " does not hold a JSON object");
    store.values_ = std::move(parsed);
    return store;
}

PreferenceStore PreferenceStore::empty(const std::string& path) { return PreferenceStore(path); }

PreferenceStore PreferenceStore::openOrEmpty(const std::string& path) {
    try {
        return open(path);
    } catch (const PreferenceStoreError& failure) {
        auto store = empty(path);
        store.loadFailure_ = failure.what();
        return store;
    }
}

std::optional<std::string> PreferenceStore::getString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (!it->is_string()) throw PreferenceStoreError("the preference " + key + " is not a string");
    return it->get<std::string>();
}

void PreferenceStore::setString(const std::string& key, const std::string& value) { put(key, value); }

std::optional<nlohmann::ordered_json> PreferenceStore::getValue(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
}

void PreferenceStore::setValue(const std::string& key, nlohmann::ordered_json value) { put(key, std::move(value)); }

void PreferenceStore::put(const std::string& key, nlohmann::ordered_json value) {
    // Other parts of the program keep their own keys in the same file: start from what it
    // holds now, so that a value read at start never writes over their later changes.
    changed_.insert(key);
    try {
        auto current = open(path_).values_;
        for (const auto& name : changed_) {
            auto mine = values_.find(name);
            if (mine != values_.end()) current[name] = *mine;
        }
        values_ = std::move(current);
    } catch (const PreferenceStoreError&) {
        // An unreadable file is replaced by what this store holds.
    }
    values_[key] = std::move(value);
    write();
}

void PreferenceStore::write() const {
    std::error_code ec;
    fs::path target(path_);
    // A symlinked file (dotfile managers) keeps its link: replace what it points to.
    if (fs::is_symlink(target, ec)) target = fs::weakly_canonical(target, ec);
    fs::create_directories(target.parent_path(), ec);
    const std::string final = target.string();
    const std::string text = values_.dump(2) + "\n";

    // Created exclusively under a name nobody can foresee: a link planted at the temporary
    // name would have been written through, and then renamed in place of the file.
    std::string temp;
    const int fd = common::createTemporaryBeside(final, temp);
    if (fd < 0) throw PreferenceStoreError("cannot write " + path_ + ": " + std::strerror(errno));
    int error = common::writeAll(fd, text);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temp.c_str(), final.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        throw PreferenceStoreError("cannot write " + path_ + ": " + std::strerror(error));
    }
    common::syncFolder(target.parent_path().string());
}

}  // namespace zephra::plugins
