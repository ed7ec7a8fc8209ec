#include "channel/method_codec.h"

#include <cstring>

#include "channel/utf8.h"

namespace zephra::channel {
namespace {

enum Tag : std::uint8_t {
    tagNull = 0,
    tagTrue = 1,
    tagFalse = 2,
    tagInt32 = 3,
    tagInt64 = 4,
    tagString = 7,
    tagMap = 13,
};

// Deeper nesting than this is refused so hostile input cannot exhaust the stack.
constexpr int maxDepth = 64;

class Writer {
public:
    Bytes bytes;

    void byte(std::uint8_t b) { bytes.push_back(b); }
    template <typename T>
    void little(T v) {
        for (std::size_t i = 0; i < sizeof(T); ++i) byte(static_cast<std::uint8_t>(static_cast<std::uint64_t>(v) >> (8 * i)));
    }
    void size(std::size_t n) {
        if (n < 254) {
            byte(static_cast<std::uint8_t>(n));
        } else if (n <= 0xFFFF) {
            byte(254);
            little<std::uint16_t>(static_cast<std::uint16_t>(n));
        } else {
            byte(255);
            little<std::uint32_t>(static_cast<std::uint32_t>(n));
        }
    }
    void string(const std::string& s) {
        byte(tagString);
        size(s.size());
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    void value(const Value& v) {
        if (v.isNull()) {
            byte(tagNull);
        } else if (v.isBool()) {
            byte(v.asBool() ? tagTrue : tagFalse);
        } else if (v.isInt32()) {
            byte(tagInt32);
            little<std::uint32_t>(static_cast<std::uint32_t>(v.asInt32()));
        } else if (v.isInt64()) {
            byte(tagInt64);
            little<std::uint64_t>(static_cast<std::uint64_t>(v.asInt64()));
        } else if (v.isString()) {
            string(v.asString());
        } else {
            byte(tagMap);
            size(v.asMap().size());
            for (const auto& [key, item] : v.asMap()) {
                string(key);
                value(item);
            }
        }
    }
};

class Reader {
public:
    explicit Reader(const Bytes& b) : bytes_(b) {}

    bool atEnd() const { return pos_ == bytes_.size(); }
    bool empty() const { return bytes_.empty(); }

    bool byte(std::uint8_t& out) {
        if (pos_ >= bytes_.size()) return false;
        out = bytes_[pos_++];
        return true;
    }
    template <typename T>
    bool little(T& out) {
        if (bytes_.size() - pos_ < sizeof(T)) return false;
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint64_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += sizeof(T);
        out = static_cast<T>(v);
        return true;
    }
    bool size(std::size_t& out) {
        std::uint8_t first = 0;
        if (!byte(first)) return false;
        if (first < 254) {
            out = first;
        } else if (first == 254) {
            std::uint16_t n = 0;
            if (!little(n)) return false;
            out = n;
        } else {
            std::uint32_t n = 0;
            if (!little(n)) return false;
            out = n;
        }
        // Every element takes at least one byte, so a larger count is a lie.
        return out <= bytes_.size() - pos_;
    }
    bool stringPayload(std::string& out) {
        std::size_t n = 0;
        if (!size(n)) return false;
        const char* start = reinterpret_cast<const char*>(bytes_.data() + pos_);
        if (!isValidUtf8(std::string_view(start, n))) return false;
        out.assign(start, n);
        pos_ += n;
        return true;
    }
    bool string(std::string& out) {
        std::uint8_t tag = 0;
        return byte(tag) && tag == tagString && stringPayload(out);
    }
    bool value(Value& out, int depth = 0) {
        if (depth > maxDepth) return false;
        std::uint8_t tag = 0;
        if (!byte(tag)) return false;
        switch (tag) {
            case tagNull: out = Value(); return true;
            case tagTrue: out = Value(true); return true;
            case tagFalse: out = Value(false); return true;
            case tagInt32: {
                std::uint32_t v = 0;
                if (!little(v)) return false;
                out = Value(static_cast<std::int32_t>(v));
                return true;
            }
            case tagInt64: {
                std::uint64_t v = 0;
                if (!little(v)) return false;
                out = Value(static_cast<std::int64_t>(v));
                return true;
            }
            case tagString: {
                std::string s;
                if (!stringPayload(s)) return false;
                out = Value(std::move(s));
                return true;
            }
            case tagMap: {
                std::size_t n = 0;
                if (!size(n)) return false;
                ValueMap map;
                map.reserve(n);
                for (std::size_t i = 0; i < n; ++i) {
                    std::string key;
                    Value item;
                    if (!string(key) || !value(item, depth + 1)) return false;
                    map.emplace_back(std::move(key), std::move(item));
                }
                out = Value(std::move(map));
                return true;
            }
            default: return false;
        }
    }

private:
    const Bytes& bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

Bytes encodeValue(const Value& value) {
    Writer w;
    w.value(value);
    return std::move(w.bytes);
}

std::optional<Value> decodeValue(const Bytes& bytes) {
    Reader r(bytes);
    Value v;
    if (!r.value(v) || !r.atEnd()) return std::nullopt;
    return v;
}

Bytes encodeMethodCall(const MethodCall& call) {
    Writer w;
    w.string(call.method);
    w.value(call.argument);
    return std::move(w.bytes);
}

std::optional<MethodCall> decodeMethodCall(const Bytes& bytes) {
    Reader r(bytes);
    MethodCall call;
    if (!r.string(call.method) || !r.value(call.argument) || !r.atEnd()) return std::nullopt;
    return call;
}

Bytes encodeSuccessReply(const Value& value) {
    Writer w;
    w.byte(0);
    w.value(value);
    return std::move(w.bytes);
}

Bytes encodeErrorReply(const ChannelError& error) {
    Writer w;
    w.byte(1);
    w.string(error.code);
    w.string(error.message);
    w.value(error.details);
    return std::move(w.bytes);
}

Bytes encodeNotImplementedReply() { return {}; }

MethodResult decodeReply(const Bytes& bytes) {
    Reader r(bytes);
    if (r.empty()) return MethodResult::notImplemented();
    std::uint8_t kind = 0;
    r.byte(kind);
    if (kind == 0) {
        Value v;
        if (r.value(v) && r.atEnd()) return MethodResult::success(std::move(v));
    } else if (kind == 1) {
        ChannelError e;
        if (r.string(e.code) && r.string(e.message) && r.value(e.details) && r.atEnd()) {
            return MethodResult::failure(std::move(e));
        }
    }
    return MethodResult::malformed();
}

}  // namespace zephra::channel
