/*
 * Reads a Sparkle-style update feed and picks the update to offer. `parseAppcast` runs GMarkup
 * over the text with three callbacks that share a ParseState. `startElement` opens items and
 * collects enclosure attributes, `characters` gathers text inside an item, and `endElement` stores
 * that text in the open item's fields and keeps the item once it closes with a version.
 * `chooseUpdate` then filters those items by the running and system versions, a skipped version
 * and the target OS.
 */
#include "plugins/updater/appcast.h"

#include <glib.h>

#include <charconv>
#include <cstring>

#include "plugins/updater/version_compare.h"

namespace zephra::plugins::updater {
namespace {

// Feeds bind the update namespace to a prefix ("sparkle:" by custom); the local name is
// what matters.
std::string_view localName(const char* name) {
    std::string_view text(name);
    // `rfind` takes the last colon: "sparkle:version" gives "version", and a name without a colon
    // is kept whole.
    const auto colon = text.rfind(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

std::optional<std::uint64_t> parseLength(const char* text) {
    std::uint64_t value = 0;
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, value);
    // Anything but a complete unsigned decimal number fails: "", "12a", "-1" and a value above
    // 2^64-1 all give nullopt, and the enclosure then has no length.
    if (ec != std::errc() || ptr != end || ptr == text) return std::nullopt;
    return value;
}

// Only space, tab, CR and LF are trimmed; text made only of these becomes empty.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

struct ParseState {
    std::vector<AppcastItem> items;
    std::optional<AppcastItem> item;  // the item being read
    std::string text;                 // character data of the innermost element
    // Element nesting depth, with the root at 1, checked against `maxAppcastDepth` on every start
    // tag.
    int depth = 0;
    bool sawRoot = false;
};

void startElement(GMarkupParseContext*, const char* name, const char** attributeNames, const char** attributeValues,
                  gpointer data, GError** error) {
    auto& state = *static_cast<ParseState*>(data);
    if (++state.depth > maxAppcastDepth) {
        g_set_error_literal(error, G_MARKUP_ERROR, G_MARKUP_ERROR_INVALID_CONTENT, "nested too deeply");
        return;
    }
    // Cleared here and after every closing tag inside an item, so `text` holds only the characters
    // since the last tag.
    state.text.clear();
    const auto local = localName(name);
    // GMarkup reads fragments; a feed is one rss document.
    if (state.depth == 1) {
        if (state.sawRoot || local != "rss") {
            g_set_error_literal(error, G_MARKUP_ERROR, G_MARKUP_ERROR_INVALID_CONTENT, "not an RSS feed");
            return;
        }
        state.sawRoot = true;
    }
    // An `item` start inside an open item does not begin a new one, so the next `item` end tag
    // closes the outer item.
    if (local == "item" && !state.item) {
        state.item.emplace();
        return;
    }
    // Enclosures outside an item are ignored.
    if (local != "enclosure" || !state.item) return;
    Enclosure enclosure;
    // Attribute names are matched by local name as well. A version attribute is taken only while
    // none is set, and a version element overwrites in `endElement`, so the element form wins in
    // either order.
    for (int i = 0; attributeNames[i]; ++i) {
        const auto attribute = localName(attributeNames[i]);
        const char* value = attributeValues[i];
        if (attribute == "url") enclosure.url = value;
        else if (attribute == "length") enclosure.length = parseLength(value);
        else if (attribute == "type") enclosure.type = value;
        else if (attribute == "os") enclosure.os = value;
        else if (attribute == "dsaSignature") enclosure.dsaSignature = value;
        else if (attribute == "edSignature") enclosure.edSignature = value;
        // Older feeds carry the versions on the enclosure.
        else if (attribute == "version" && state.item->version.empty()) state.item->version = value;
        else if (attribute == "shortVersionString" && state.item->shortVersion.empty()) state.item->shortVersion = value;
    }
    state.item->enclosures.push_back(std::move(enclosure));
}

void endElement(GMarkupParseContext*, const char* name, gpointer data, GError**) {
    auto& state = *static_cast<ParseState*>(data);
    --state.depth;
    const auto local = localName(name);
    if (!state.item) return;
    if (local == "item") {
        // An item that closes without a version is dropped.
        if (!state.item->version.empty()) state.items.push_back(std::move(*state.item));
        state.item.reset();
        return;
    }
    const std::string value = trimmed(state.text);
    if (local == "title") state.item->title = value;
    else if (local == "version") state.item->version = value;
    else if (local == "shortVersionString") state.item->shortVersion = value;
    else if (local == "releaseNotesLink") state.item->releaseNotesLink = value;
    else if (local == "description") state.item->description = value;
    else if (local == "minimumSystemVersion") state.item->minimumSystemVersion = value;
    state.text.clear();
}

void characters(GMarkupParseContext*, const char* text, gsize length, gpointer data, GError**) {
    auto& state = *static_cast<ParseState*>(data);
    // Text outside an item is not kept; inside, the limit on the feed bounds it.
    if (state.item) state.text.append(text, length);
}

}  // namespace

std::optional<std::vector<AppcastItem>> parseAppcast(std::string_view text) {
    // The size limit is checked before any parsing, so an oversized feed fails without being read.
    if (text.size() > maxAppcastBytes) return std::nullopt;
    GMarkupParser parser{};
    parser.start_element = startElement;
    parser.end_element = endElement;
    parser.text = characters;
    ParseState state;
    GMarkupParseContext* context =
        g_markup_parse_context_new(&parser, static_cast<GMarkupParseFlags>(G_MARKUP_TREAT_CDATA_AS_TEXT), &state, nullptr);
    GError* error = nullptr;
    const bool parsed = g_markup_parse_context_parse(context, text.data(), static_cast<gssize>(text.size()), &error) &&
                        g_markup_parse_context_end_parse(context, &error);
    g_markup_parse_context_free(context);
    if (error) g_error_free(error);
    // A document without a root element is rejected even if GMarkup accepts it; a valid feed with
    // no usable items yields an empty list, not nullopt.
    if (!parsed || !state.sawRoot) return std::nullopt;
    return std::move(state.items);
}

std::optional<AppcastItem> chooseUpdate(const std::vector<AppcastItem>& items, std::string_view os,
                                        std::string_view runningVersion, std::string_view systemVersion,
                                        std::string_view skippedVersion) {
    std::optional<AppcastItem> best;
    for (const auto& item : items) {
        // For example, running 1.2 with items 1.3, 1.5 and 1.4, and 1.5 skipped: 1.3 is taken, 1.5
        // is passed over, and 1.4 replaces 1.3 as higher, provided each has an enclosure for `os`.
        if (compareVersions(item.version, runningVersion) <= 0) continue;
        if (!skippedVersion.empty() && compareVersions(item.version, skippedVersion) == 0) continue;
        if (!item.minimumSystemVersion.empty() && compareVersions(systemVersion, item.minimumSystemVersion) < 0) continue;
        // The first enclosure for this OS that has a URL is used; an item without one is passed
        // over.
        const Enclosure* ours = nullptr;
        for (const auto& enclosure : item.enclosures) {
            if (enclosure.os == os && !enclosure.url.empty()) {
                ours = &enclosure;
                break;
            }
        }
        if (!ours) continue;
        // Only a strictly higher version replaces the best, so among equal versions the first one
        // listed wins.
        if (best && compareVersions(item.version, best->version) <= 0) continue;
        AppcastItem chosen = item;
        // The result carries only the chosen enclosure.
        chosen.enclosures = {*ours};
        best = std::move(chosen);
    }
    return best;
}

}  // namespace zephra::plugins::updater
