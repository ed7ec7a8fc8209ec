// libFuzzer entry over the MCP clients' config-file reader, in both its strict and its
// lenient form: no input crashes it, and the lenient form accepts all the strict one does.
// fuzz-sources: app/mcp_config/json_tape.cpp app/mcp_config/non_standard_json.cpp
// fuzz-packages: glib-2.0
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/mcp_config/json_tape.h"
#include "app/mcp_config/non_standard_json.h"

namespace {

using zephra::app::mcp::JsonTape;

// Touches every node, as the writer does when it copies a file.
std::size_t walk(const JsonTape& tape, JsonTape::Index node) {
    std::size_t seen = 1 + tape.text(node).size();
    if (tape.kind(node) == JsonTape::Kind::object) {
        tape.forEachMember(node, [&](JsonTape::Index key, JsonTape::Index value) { seen += walk(tape, key) + walk(tape, value); });
    } else if (tape.kind(node) == JsonTape::Kind::array) {
        tape.forEachElement(node, [&](JsonTape::Index element) { seen += walk(tape, element); });
    }
    return seen;
}

std::optional<JsonTape> parse(std::string_view text, JsonTape::Syntax syntax) {
    try {
        return JsonTape::parse(text, syntax);
    } catch (const zephra::app::mcp::JsonNumberOutOfRange&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)zephra::app::mcp::isNonStandardJson(text);
    const auto strict = parse(text, JsonTape::Syntax::strict);
    const auto lenient = parse(text, JsonTape::Syntax::lenient);
    if (strict && !lenient) __builtin_trap();
    if (strict) (void)walk(*strict, JsonTape::root);
    if (lenient) {
        (void)walk(*lenient, JsonTape::root);
        if (lenient->kind(JsonTape::root) == JsonTape::Kind::object) (void)lenient->find(JsonTape::root, "mcpServers");
    }
    return 0;
}
