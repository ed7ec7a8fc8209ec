#pragma once
// A parsed JSON text kept as a flat list of nodes in document order over the decoded text:
// cheap to build for files of tens of megabytes and written back without a tree of objects.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zephra::app::mcp {

// Valid JSON that the reader cannot hold: a number beyond the range of a double.
class JsonNumberOutOfRange : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonTape {
public:
    using Index = std::uint32_t;
    enum class Kind : std::uint8_t { null, falseValue, trueValue, integer, decimal, string, object, array };
    enum class Syntax {
        strict,   // RFC 8259
        lenient,  // also comments and trailing commas
    };

    // Answers nothing when the text is not one JSON value; throws JsonNumberOutOfRange for
    // one it cannot hold. A leading byte-order mark is ignored. Numbers are kept as written;
    // escaped lone surrogates are kept as three-byte sequences (WTF-8).
    static std::optional<JsonTape> parse(std::string_view text, Syntax syntax);

    static constexpr Index root = 0;

    Kind kind(Index node) const { return nodes_[node].kind; }
    // Strings decoded, numbers as written.
    std::string_view text(Index node) const { return {buffer_.data() + nodes_[node].offset, nodes_[node].length}; }
    std::size_t textSize() const { return buffer_.size(); }
    // Members of an object, elements of a list.
    Index size(Index node) const { return nodes_[node].size; }
    // The node after this value and everything inside it.
    Index next(Index node) const { return nodes_[node].end; }

    // Objects hold key and value nodes in turn; f(key, value) for each member in order.
    template <typename F>
    void forEachMember(Index object, F&& f) const {
        for (Index key = object + 1; key < nodes_[object].end; key = nodes_[key + 1].end) f(key, key + 1);
    }
    template <typename F>
    void forEachElement(Index list, F&& f) const {
        for (Index element = list + 1; element < nodes_[list].end; element = nodes_[element].end) f(element);
    }

    // The value of the last member with this key, the one JSON readers keep.
    std::optional<Index> find(Index object, std::string_view key) const;
    std::optional<std::string_view> findString(Index object, std::string_view key) const;

    struct Node {
        Kind kind;
        Index size;
        Index end;
        std::uint32_t offset;
        std::uint32_t length;
    };

private:
    int build(std::string_view text, Syntax syntax);  // the reader's error code

    std::string buffer_;
    std::vector<Node> nodes_;
};

}  // namespace zephra::app::mcp
