/*
 * Turns JSON text into a JsonTape. parse copies the text into the tape's own buffer and runs the
 * rapidjson reader over it in place, with TapeBuilder handling the reader's events. TapeBuilder
 * appends one Node per value, key or container to a flat vector. Strings are decoded inside that
 * buffer, so a node keeps only an offset and a length. When the reader refuses a lone high
 * surrogate escape, the text is rewritten and parsed once more.
 */
#include "app/mcp_config/json_tape.h"

#if defined(__SSE2__)
#define RAPIDJSON_SSE2  // skips white space and plain string text 16 bytes at a time
#endif
#include <rapidjson/reader.h>

#include <algorithm>
#include <limits>

#include "common/json_escape.h"

namespace zephra::app::mcp {
namespace {

using Kind = JsonTape::Kind;

// Reader handler that writes nodes in document order, with open_ stacking the indexes of
// containers not yet closed. For "[1,2.5]" it writes array 0 (end 3, size 2), integer 1 (end 2)
// and decimal 2 (end 3).
class TapeBuilder {
public:
    TapeBuilder(const char* base, std::vector<JsonTape::Node>& nodes) : base_(base), nodes_(nodes) {}

    bool Null() { return add(Kind::null); }
    bool Bool(bool value) { return add(value ? Kind::trueValue : Kind::falseValue); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        // A number is an integer only when its text has no '.', 'e' or 'E': "-12" is an integer,
        // while "1e3" and "2.0" are decimals.
        const bool integer = std::string_view(text, length).find_first_of(".eE") == std::string_view::npos;
        return add(integer ? Kind::integer : Kind::decimal, text, length);
    }
    bool String(const char* text, rapidjson::SizeType length, bool) { return add(Kind::string, text, length); }
    // Keys become string nodes too, which is how an object's members come out as a key node
    // followed by its value node.
    bool Key(const char* text, rapidjson::SizeType length, bool) { return add(Kind::string, text, length); }
    bool StartObject() { return open(Kind::object); }
    bool EndObject(rapidjson::SizeType members) { return close(members); }
    bool StartArray() { return open(Kind::array); }
    bool EndArray(rapidjson::SizeType elements) { return close(elements); }

    // Numbers arrive as text only.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(std::int64_t) { return false; }
    bool Uint64(std::uint64_t) { return false; }
    bool Double(double) { return false; }

private:
    // A scalar ends at the next index. offset is measured from base_, the start of the buffer the
    // reader decodes into, and is 0 for nodes without text.
    bool add(Kind kind, const char* text = nullptr, rapidjson::SizeType length = 0) {
        const auto index = static_cast<JsonTape::Index>(nodes_.size());
        const auto offset = text ? static_cast<std::uint32_t>(text - base_) : 0;
        nodes_.push_back({kind, 0, index + 1, offset, length});
        return true;
    }
    bool open(Kind kind) {
        // The container's own index is pushed before its node is added, so close finds that node
        // again.
        open_.push_back(static_cast<JsonTape::Index>(nodes_.size()));
        return add(kind);
    }
    // Sets the innermost open container's member or element count, and its end to the index just
    // after its last child.
    bool close(rapidjson::SizeType count) {
        auto& container = nodes_[open_.back()];
        open_.pop_back();
        container.size = count;
        container.end = static_cast<JsonTape::Index>(nodes_.size());
        return true;
    }

    const char* base_;
    std::vector<JsonTape::Node>& nodes_;
    std::vector<JsonTape::Index> open_;
};

// Runs one in-situ, iterative parse with numbers kept as text, adding flags to that common set.
// Answers the reader's error code.
template <unsigned flags>
rapidjson::ParseErrorCode parseInto(char* buffer, TapeBuilder& builder) {
    rapidjson::InsituStringStream stream(buffer);
    rapidjson::Reader reader;
    constexpr unsigned common = rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag |
                                rapidjson::kParseNumbersAsStringsFlag;
    return reader.Parse<common | flags>(stream, builder).Code();
}

// JSON allows a "\ud800".."\udbff" escape without its low half (JavaScript writes one for a
// string cut inside a surrogate pair), which the reader refuses. Such escapes are rewritten as
// the three bytes the reader itself makes of a lone low half, so both kinds come out of the
// tape alike and are escaped again when written. Answers nothing when there are none.
std::optional<std::string> withLoneHighSurrogatesAsBytes(std::string_view text, JsonTape::Syntax syntax) {
    std::string rewritten;
    bool changed = false;
    bool insideString = false;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!insideString) {
            if (c == '"') {
                insideString = true;
            } else if (syntax == JsonTape::Syntax::lenient && c == '/' && i + 1 < text.size()) {
                if (text[i + 1] == '/') {
                    // A line comment runs to its line feed, or to the end of the text when there
                    // is none.
                    i = std::min(text.find('\n', i), text.size());
                } else if (text[i + 1] == '*') {
                    i = std::min(text.find("*/", i + 2), text.size()) + 1;
                }
            }
            continue;
        }
        if (c == '"') {
            insideString = false;
            continue;
        }
        if (c != '\\') continue;
        const auto escaped = common::jsonEscapeUnit(text, i);
        if (!escaped || !common::isHighSurrogate(*escaped)) {
            ++i;  // the escaped character
            continue;
        }
        const unsigned unit = *escaped;
        const auto low = common::jsonEscapeUnit(text, i + 6);
        // A high half followed by a low half is a valid pair: i += 11 lands on the last hex digit
        // of the second escape, and the loop's ++i steps past it.
        if (low && common::isLowSurrogate(*low)) {
            i += 11;
            continue;
        }
        rewritten.append(text, copied, i - copied);
        rewritten += static_cast<char>(0xE0 | (unit >> 12));
        rewritten += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        rewritten += static_cast<char>(0x80 | (unit & 0x3F));
        // i moves to the escape's last hex digit, and copied moves to the byte after it.
        i += 5;
        copied = i + 1;
        changed = true;
    }
    if (!changed) return std::nullopt;
    rewritten.append(text, std::min(copied, text.size()));
    return rewritten;
}

}  // namespace

std::optional<JsonTape> JsonTape::parse(std::string_view text, Syntax syntax) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // The reader stops at a NUL byte, which JSON does not allow anywhere anyway.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    // Node offsets and lengths are 32-bit, so a text of that size or more is refused.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max()) return std::nullopt;

    JsonTape tape;
    auto error = tape.build(text, syntax);
    // Only this error leads to a rewrite, and the rewrite is parsed only when it found a lone high
    // half; otherwise the first error stands. build copies the rewritten text into buffer_, so the
    // temporary string may go.
    if (error == rapidjson::kParseErrorStringUnicodeSurrogateInvalid) {
        if (const auto rewritten = withLoneHighSurrogatesAsBytes(text, syntax)) error = tape.build(*rewritten, syntax);
    }
    // A number beyond a double is valid JSON, so it throws instead of answering nothing the way a
    // syntax error does.
    if (error == rapidjson::kParseErrorNumberTooBig) {
        throw JsonNumberOutOfRange("a number in the file is beyond the range of a double");
    }
    if (error != rapidjson::kParseErrorNone) return std::nullopt;
    return tape;
}

int JsonTape::build(std::string_view text, Syntax syntax) {
    // The reader's 16-byte loads may reach past the text's end, within its last aligned
    // block: that block has to belong to the buffer.
    buffer_.clear();
    buffer_.reserve(text.size() + 16);
    buffer_.append(text);
    nodes_.clear();
    // An estimate of one node per 16 bytes; the vector still grows past it when needed.
    nodes_.reserve(text.size() / 16);
    TapeBuilder builder(buffer_.data(), nodes_);
    // Strict syntax adds no flags, while lenient syntax adds comments and trailing commas.
    return syntax == Syntax::strict
               ? parseInto<0>(buffer_.data(), builder)
               : parseInto<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(buffer_.data(),
                                                                                               builder);
}

// Visits every member instead of stopping at the first match, so a duplicate key later in the
// object wins.
std::optional<JsonTape::Index> JsonTape::find(Index object, std::string_view key) const {
    std::optional<Index> found;
    forEachMember(object, [&](Index name, Index value) {
        if (text(name) == key) found = value;
    });
    return found;
}

std::optional<std::string_view> JsonTape::findString(Index object, std::string_view key) const {
    const auto value = find(object, key);
    // A key whose value is not a string answers nothing, the same as a missing key.
    if (!value || kind(*value) != Kind::string) return std::nullopt;
    return text(*value);
}

}  // namespace zephra::app::mcp
