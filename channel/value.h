#pragma once
// The one value type that crosses the host channels: null, boolean, int32, int64,
// UTF-8 string, and a string-keyed map that keeps insertion order.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zephra::channel {

class Value;
using ValueMap = std::vector<std::pair<std::string, Value>>;

class Value {
public:
    using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, std::string,
                                 std::shared_ptr<const ValueMap>>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : storage_(b) {}
    Value(std::int32_t i) : storage_(i) {}
    Value(std::int64_t i) : storage_(i) {}
    Value(std::string s) : storage_(std::move(s)) {}
    Value(const char* s) : storage_(std::string(s)) {}
    Value(ValueMap m) : storage_(std::make_shared<const ValueMap>(std::move(m))) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(storage_); }
    bool isBool() const { return std::holds_alternative<bool>(storage_); }
    bool isInt32() const { return std::holds_alternative<std::int32_t>(storage_); }
    bool isInt64() const { return std::holds_alternative<std::int64_t>(storage_); }
    bool isString() const { return std::holds_alternative<std::string>(storage_); }
    bool isMap() const { return std::holds_alternative<std::shared_ptr<const ValueMap>>(storage_); }

    bool asBool() const { return std::get<bool>(storage_); }
    std::int32_t asInt32() const { return std::get<std::int32_t>(storage_); }
    std::int64_t asInt64() const { return std::get<std::int64_t>(storage_); }
    const std::string& asString() const { return std::get<std::string>(storage_); }
    const ValueMap& asMap() const { return *std::get<std::shared_ptr<const ValueMap>>(storage_); }

    // First entry with this key in a map value; nullptr when absent or not a map.
    const Value* find(const std::string& key) const;

    const Storage& storage() const { return storage_; }

    friend bool operator==(const Value& a, const Value& b);

private:
    Storage storage_;
};

// Readable form for logs and test failure messages.
std::string describe(const Value& value);

}  // namespace zephra::channel
