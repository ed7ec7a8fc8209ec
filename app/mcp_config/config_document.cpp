#include "app/mcp_config/config_document.h"

#include <algorithm>

namespace zephra::app::mcp {

ConfigObject::ConfigObject() = default;
ConfigObject::ConfigObject(const ConfigObject&) = default;
ConfigObject::ConfigObject(ConfigObject&&) noexcept = default;
ConfigObject& ConfigObject::operator=(const ConfigObject&) = default;
ConfigObject& ConfigObject::operator=(ConfigObject&&) noexcept = default;
ConfigObject::~ConfigObject() = default;

ConfigObject ConfigObject::fromTape(const std::shared_ptr<const JsonTape>& tape, JsonTape::Index object) {
    ConfigObject result;
    result.members_.reserve(tape->size(object));
    tape->forEachMember(object, [&](JsonTape::Index key, JsonTape::Index value) {
        result.members_.push_back({std::string(tape->text(key)), {TapeValue{tape, value}}});
    });
    return result;
}

const ConfigMember* ConfigObject::find(std::string_view key) const {
    const auto found = std::find_if(members_.rbegin(), members_.rend(), [&](const auto& m) { return m.key == key; });
    return found == members_.rend() ? nullptr : &*found;
}

void ConfigObject::set(std::string_view key, ConfigValue value) {
    auto first = std::find_if(members_.begin(), members_.end(), [&](const auto& m) { return m.key == key; });
    if (first == members_.end()) {
        members_.push_back({std::string(key), std::move(value)});
        return;
    }
    first->value = std::move(value);
    members_.erase(std::remove_if(std::next(first), members_.end(), [&](const auto& m) { return m.key == key; }),
                   members_.end());
}

bool ConfigObject::erase(std::string_view key) {
    return std::erase_if(members_, [&](const auto& m) { return m.key == key; }) > 0;
}

}  // namespace zephra::app::mcp
