/*
 * Reads the URL and the bearer token out of one entry object in a JsonTape. It looks first at the
 * dedicated fields, then at the strings of the entry's "args" list.
 */
#include "app/mcp_config/zephra_entry_fields.h"

#include "app/support/text.h"
#include "common/web_address.h"

namespace zephra::app::mcp {
namespace {

using Kind = JsonTape::Kind;

// Takes what follows the first "Bearer" and passes it through trimWhitespace. An empty result
// answers nothing, as does text without the word.
std::optional<std::string> tokenAfterBearer(std::string_view text) {
    const auto bearer = text.find("Bearer");
    if (bearer == std::string_view::npos) return std::nullopt;
    std::string token = trimWhitespace(text.substr(bearer + 6));
    if (token.empty()) return std::nullopt;
    return token;
}

// Only an "args" value that is a list counts; a value of any other kind answers nothing.
std::optional<JsonTape::Index> findList(const JsonTape& tape, JsonTape::Index entry, std::string_view key) {
    const auto list = tape.find(entry, key);
    if (!list || tape.kind(*list) != Kind::array) return std::nullopt;
    return list;
}

}  // namespace

std::optional<std::string> entryUrl(const JsonTape& tape, JsonTape::Index entry) {
    // An empty "url" string falls through to the "args" search.
    if (const auto url = tape.findString(entry, "url"); url && !url->empty()) return std::string(*url);
    if (const auto args = findList(tape, entry, "args")) {
        // next skips over nested values, so only the list's own elements are looked at.
        for (auto element = *args + 1; element < tape.next(*args); element = tape.next(element)) {
            if (tape.kind(element) != Kind::string) continue;
            // The first http(s) address: a package named "http…" is none.
            const std::string argument(tape.text(element));
            if (isLowerCaseWebAddress(argument)) return argument;
        }
    }
    return std::nullopt;
}

std::optional<std::string> entryToken(const JsonTape& tape, JsonTape::Index entry) {
    // The Authorization header comes before "args". A header with no token after "Bearer" falls
    // through to the "args" search.
    if (const auto headers = tape.find(entry, "headers"); headers && tape.kind(*headers) == Kind::object) {
        if (const auto authorization = tape.findString(*headers, "Authorization")) {
            if (auto token = tokenAfterBearer(*authorization)) return token;
        }
    }
    if (const auto args = findList(tape, entry, "args")) {
        for (auto element = *args + 1; element < tape.next(*args); element = tape.next(element)) {
            if (tape.kind(element) != Kind::string) continue;
            const std::string_view argument = tape.text(element);
            // Here "Bearer " needs its trailing space. "Authorization: Bearer abc" matches: the
            // text after its first colon is " Bearer abc", which tokenAfterBearer reads.
            if (argument.find("Bearer ") == std::string_view::npos) continue;
            // The header's value: everything after its name and the first colon.
            const auto colon = argument.find(':');
            if (colon == std::string_view::npos) continue;
            if (auto token = tokenAfterBearer(argument.substr(colon + 1))) return token;
        }
    }
    return std::nullopt;
}

// Counts characters by UTF-8 lead bytes, skipping 10xxxxxx continuation bytes, and cuts before the
// first byte of the 13th character, so no character is split. A token of 12 characters or fewer
// comes back whole.
std::string tokenPrefix(std::string_view token) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < token.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(token[i]) & 0xC0) == 0x80;
        if (!continuation && ++characters > 12) return std::string(token.substr(0, i));
    }
    return std::string(token);
}

}  // namespace zephra::app::mcp
