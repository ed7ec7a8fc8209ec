#pragma once
// The configuration document as the writer edits it: the top-level object and, where
// changed, "mcpServers" hold their members; every other value stays a reference into the
// parsed file, so a large file is not copied into a tree to change one entry.
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/mcp_config/json_tape.h"

namespace zephra::app::mcp {

struct TapeValue {
    std::shared_ptr<const JsonTape> tape;
    JsonTape::Index index = JsonTape::root;
};

struct ConfigMember;
struct ConfigValue;

class ConfigObject {
public:
    ConfigObject();
    ConfigObject(const ConfigObject&);
    ConfigObject(ConfigObject&&) noexcept;
    ConfigObject& operator=(const ConfigObject&);
    ConfigObject& operator=(ConfigObject&&) noexcept;
    ~ConfigObject();

    // The members of a parsed object, each kept as a reference into the tape.
    static ConfigObject fromTape(const std::shared_ptr<const JsonTape>& tape, JsonTape::Index object);

    const std::vector<ConfigMember>& members() const { return members_; }

    // The last member with this key, as JSON readers see it.
    const ConfigMember* find(std::string_view key) const;
    // Replaces the first member with this key in its place (dropping any later duplicates)
    // or appends a new member.
    void set(std::string_view key, ConfigValue value);
    // Removes every member with this key; answers whether there was one.
    bool erase(std::string_view key);

private:
    std::vector<ConfigMember> members_;
};

struct ConfigValue {
    std::variant<TapeValue, ConfigObject, nlohmann::ordered_json> value;
};

struct ConfigMember {
    std::string key;
    ConfigValue value;
};

using ConfigDocument = ConfigObject;

}  // namespace zephra::app::mcp
