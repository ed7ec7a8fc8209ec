#include "app/mcp_config/encode_config.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace zephra::app::mcp {
namespace {

using Kind = JsonTape::Kind;
using Index = JsonTape::Index;

constexpr char hexDigits[] = "0123456789abcdef";

// Bytes that end a run of string text copied as it is. 0xED starts the three bytes that
// the parser gives a lone "\udc00".."\udfff" escape; they go back out as that escape.
constexpr std::array<bool, 256> specialBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = true;
    table['"'] = table['\\'] = table[0xED] = true;
    return table;
}();

class Encoder {
public:
    explicit Encoder(std::string& out) : out_(out) {}

    void object(const ConfigObject& object, unsigned depth) {
        if (object.members().empty()) {
            out_ += "{}";
            return;
        }
        out_ += '{';
        bool first = true;
        for (const auto& member : object.members()) {
            if (!std::exchange(first, false)) out_ += ',';
            newline(depth + 1);
            string(member.key);
            out_ += ": ";
            value(member.value, depth + 1);
        }
        newline(depth);
        out_ += '}';
    }

private:
    void value(const ConfigValue& value, unsigned depth) {
        std::visit(
            [&](const auto& held) {
                using Held = std::decay_t<decltype(held)>;
                if constexpr (std::is_same_v<Held, TapeValue>) {
                    tapeValue(*held.tape, held.index, depth);
                } else if constexpr (std::is_same_v<Held, ConfigObject>) {
                    object(held, depth);
                } else {
                    json(held, depth);
                }
            },
            value.value);
    }

    // Iterative: a file may nest deeper than the call stack allows.
    void tapeValue(const JsonTape& tape, Index start, unsigned depth) {
        struct Open {
            Index end;
            bool object;
            bool first;
        };
        std::vector<Open> open;
        auto begin = [&](Index node) {
            const Kind kind = tape.kind(node);
            if (kind != Kind::object && kind != Kind::array) return scalar(tape, node);
            const bool object = kind == Kind::object;
            if (tape.size(node) == 0) {
                out_ += object ? "{}" : "[]";
                return;
            }
            out_ += object ? '{' : '[';
            open.push_back({tape.next(node), object, true});
            ++depth;
        };
        begin(start);
        Index node = start + 1;
        while (!open.empty()) {
            Open& container = open.back();
            if (node == container.end) {
                --depth;
                newline(depth);
                out_ += container.object ? '}' : ']';
                open.pop_back();
                continue;
            }
            if (!std::exchange(container.first, false)) out_ += ',';
            newline(depth);
            if (container.object) {
                string(tape.text(node));
                out_ += ": ";
                ++node;
            }
            // A container's first child, or the next sibling, follows directly.
            begin(node++);
        }
    }

    void scalar(const JsonTape& tape, Index node) {
        switch (tape.kind(node)) {
            case Kind::null: out_ += "null"; break;
            case Kind::falseValue: out_ += "false"; break;
            case Kind::trueValue: out_ += "true"; break;
            case Kind::integer: out_ += tape.text(node); break;
            case Kind::decimal: decimal(tape.text(node)); break;
            case Kind::string: string(tape.text(node)); break;
            case Kind::object:
            case Kind::array: break;
        }
    }

    void json(const nlohmann::ordered_json& value, unsigned depth) {
        using Type = nlohmann::ordered_json::value_t;
        switch (value.type()) {
            case Type::object:
            case Type::array: {
                const bool object = value.is_object();
                if (value.empty()) {
                    out_ += object ? "{}" : "[]";
                    return;
                }
                out_ += object ? '{' : '[';
                bool first = true;
                for (const auto& item : value.items()) {
                    if (!std::exchange(first, false)) out_ += ',';
                    newline(depth + 1);
                    if (object) {
                        string(item.key());
                        out_ += ": ";
                    }
                    json(item.value(), depth + 1);
                }
                newline(depth);
                out_ += object ? '}' : ']';
                return;
            }
            case Type::string: return string(value.get_ref<const std::string&>());
            case Type::boolean: out_ += value.get<bool>() ? "true" : "false"; return;
            case Type::number_integer: out_ += std::to_string(value.get<std::int64_t>()); return;
            case Type::number_unsigned: out_ += std::to_string(value.get<std::uint64_t>()); return;
            case Type::number_float: {
                const double number = value.get<double>();
                if (std::isfinite(number)) return shortestDouble(number);
                out_ += "null";
                return;
            }
            case Type::null:
            case Type::binary:
            case Type::discarded: out_ += "null"; return;
        }
    }

    void decimal(std::string_view written) {
        double number = 0;
        const auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), number);
        // Beyond the range of a double: the written form is the only faithful one.
        if (error != std::errc() || end != written.data() + written.size() || !std::isfinite(number)) {
            out_ += written;
            return;
        }
        shortestDouble(number);
    }

    // Shortest digits that read back to the same double, laid out as ECMAScript does, with
    // ".0" added where that layout would look like an integer.
    void shortestDouble(double number) {
        if (number == 0) {
            out_ += std::signbit(number) ? "-0.0" : "0.0";
            return;
        }
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
        std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
        if (scientific.front() == '-') {
            out_ += '-';
            scientific.remove_prefix(1);
        }
        const auto e = scientific.find('e');
        std::string digits(1, scientific.front());
        if (e > 1) digits.append(scientific.substr(2, e - 2));
        const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
        const int count = static_cast<int>(digits.size());
        const int point = exponent + 1;  // digits before the decimal point
        if (count <= point && point <= 21) {
            out_ += digits;
            out_.append(static_cast<std::size_t>(point - count), '0');
            out_ += ".0";
        } else if (0 < point && point <= 21) {
            out_.append(digits, 0, static_cast<std::size_t>(point));
            out_ += '.';
            out_.append(digits, static_cast<std::size_t>(point));
        } else if (-6 < point && point <= 0) {
            out_ += "0.";
            out_.append(static_cast<std::size_t>(-point), '0');
            out_ += digits;
        } else {
            out_ += digits.front();
            if (count > 1) {
                out_ += '.';
                out_.append(digits, 1);
            }
            out_ += exponent < 0 ? "e-" : "e+";
            out_ += std::to_string(std::abs(exponent));
        }
    }

    void string(std::string_view text) {
        out_ += '"';
        std::size_t copied = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (!specialBytes[byte]) continue;
            if (byte == 0xED) {
                if (i + 2 >= text.size() || static_cast<unsigned char>(text[i + 1]) < 0xA0) continue;
                out_.append(text, copied, i - copied);
                const unsigned unit = 0xD000u | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                                      (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
                unicodeEscape(unit);
                i += 2;
                copied = i + 1;
                continue;
            }
            out_.append(text, copied, i - copied);
            copied = i + 1;
            switch (byte) {
                case '"': out_ += "\\\""; break;
                case '\\': out_ += "\\\\"; break;
                case '\b': out_ += "\\b"; break;
                case '\f': out_ += "\\f"; break;
                case '\n': out_ += "\\n"; break;
                case '\r': out_ += "\\r"; break;
                case '\t': out_ += "\\t"; break;
                default: unicodeEscape(byte); break;
            }
        }
        out_.append(text, copied);
        out_ += '"';
    }

    void unicodeEscape(unsigned unit) {
        out_ += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out_ += hexDigits[(unit >> shift) & 0xF];
    }

    void newline(unsigned depth) {
        out_ += '\n';
        out_.append(2 * static_cast<std::size_t>(depth), ' ');
    }

    std::string& out_;
};

// A document read from a file is written back at about the file's size.
std::size_t expectedSize(const ConfigDocument& document) {
    for (const auto& member : document.members()) {
        if (const auto* kept = std::get_if<TapeValue>(&member.value.value)) return kept->tape->textSize() + 4096;
    }
    return 4096;
}

}  // namespace

std::string encodeConfig(const ConfigDocument& document) {
    std::string text;
    text.reserve(expectedSize(document));
    Encoder(text).object(document, 0);
    text += '\n';
    return text;
}

}  // namespace zephra::app::mcp
