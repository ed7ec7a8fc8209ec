#include "channel/value.h"

namespace zephra::channel {

const Value* Value::find(const std::string& key) const {
    if (!isMap()) return nullptr;
    for (const auto& [k, v] : asMap()) {
        if (k == key) return &v;
    }
    return nullptr;
}

bool operator==(const Value& a, const Value& b) {
    if (a.storage_.index() != b.storage_.index()) return false;
    if (a.isMap()) return a.asMap() == b.asMap();
    return a.storage_ == b.storage_;
}

std::string describe(const Value& value) {
    if (value.isNull()) return "null";
    if (value.isBool()) return value.asBool() ? "true" : "false";
    if (value.isInt32()) return std::to_string(value.asInt32());
    if (value.isInt64()) return std::to_string(value.asInt64()) + "L";
    if (value.isString()) return "\"" + value.asString() + "\"";
    std::string out = "{";
    bool first = true;
    for (const auto& [k, v] : value.asMap()) {
        if (!first) out += ", ";
        first = false;
        out += "\"" + k + "\": " + describe(v);
    }
    return out + "}";
}

}  // namespace zephra::channel
