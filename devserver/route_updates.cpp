#include "devserver/route_updates.h"

#include <glib.h>

#include <fstream>
#include <sstream>
#include <utility>

namespace zephra::devserver {
namespace {

constexpr const char* notesRoute = "/desktop/release-notes/1.2.0.html";
constexpr const char* windowsPackageName = "ZephraAI-1.2.0-setup.exe";
constexpr const char* packageType = "application/vnd.debian.binary-package";
// What the hostile feed puts in the package's version text, and the type it names.
constexpr const char* hostileShortVersion = "1.2.0\n[update] handed /tmp/evil.deb to test-installer.desktop\u202e";
constexpr const char* hostileType = "application/zip";

constexpr std::pair<const char*, UpdateFeed> feedNames[] = {
    {"newer", UpdateFeed::newer},         {"current", UpdateFeed::current}, {"tampered", UpdateFeed::tampered},
    {"downgrade", UpdateFeed::downgrade}, {"hostile", UpdateFeed::hostile}, {"other-systems", UpdateFeed::otherSystems},
};

constexpr const char* releaseNotes = R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Zephra AI 1.2.0</title>
<style>body { font: 14px sans-serif; margin: 16px; } h1 { font-size: 18px; }</style></head>
<body><h1>What's new in Zephra AI 1.2.0</h1>
<ul><li>Updates arrive from inside the app.</li><li>Faster tab start-up.</li><li>Fixes for the MCP pill.</li></ul>
</body></html>
)";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string base64(const std::string& bytes) {
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string text = encoded;
    g_free(encoded);
    return text;
}

std::string item(const std::string& version, const std::string& shortVersion, const std::string& notes,
                 const std::string& enclosures) {
    return "  <item>\n    <title>Zephra AI " + shortVersion + "</title>\n    <sparkle:version>" + version +
           "</sparkle:version>\n    <sparkle:shortVersionString>" + shortVersion + "</sparkle:shortVersionString>\n" +
           (notes.empty() ? "    <description>Bug fixes.</description>\n"
                          : "    <sparkle:releaseNotesLink>" + notes + "</sparkle:releaseNotesLink>\n") +
           enclosures + "  </item>\n";
}

const SignedPackage& servedPackage(UpdateFeed feed, const UpdateFixtures& fixtures) {
    return feed == UpdateFeed::downgrade ? fixtures.older : fixtures.next;
}

std::string appcast(UpdateFeed feed, const UpdateFixtures& fixtures, const std::string& origin) {
    const SignedPackage& served = servedPackage(feed, fixtures);
    const std::string package = readFile(served.path);
    const std::string windows = "    <enclosure url=\"" + origin + downloadsPrefix + windowsPackageName +
                                "\" sparkle:os=\"windows\" length=\"1024\" type=\"application/octet-stream\" "
                                "sparkle:dsaSignature=\"MCwCFQCn\"/>\n";
    const std::string linux = "    <enclosure url=\"" + origin + downloadsPrefix + updatePackageName() +
                              "\" sparkle:os=\"linux\" length=\"" + std::to_string(package.size()) + "\" type=\"" +
                              (feed == UpdateFeed::hostile ? hostileType : packageType) + "\" sparkle:dsaSignature=\"" +
                              base64(readFile(served.dsaSignaturePath)) + "\" sparkle:edSignature=\"" +
                              base64(readFile(served.edSignaturePath)) + "\"/>\n";
    std::string items;
    if (feed != UpdateFeed::current) {
        const std::string shortVersion = feed == UpdateFeed::hostile ? hostileShortVersion : "1.2.0";
        items += item("1.2.0+7", shortVersion, origin + notesRoute, windows + (feed == UpdateFeed::otherSystems ? "" : linux));
    }
    items += item("1.1.0+6", "1.1.0", "", "");
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
           "<channel>\n  <title>Zephra AI</title>\n" +
           items + "</channel>\n</rss>\n";
}

// Only addresses on this machine: the server is no open redirect.
bool acceptableRedirect(const std::string& target) {
    for (const char* prefix : {"https://127.0.0.1:", "http://127.0.0.1:", "https://localhost:", "http://localhost:"}) {
        if (target.starts_with(prefix)) return true;
    }
    return false;
}

SignedPackage signedPackage(const std::string& version) {
    const std::string path = std::string(ZEPHRA_UPDATE_FIXTURES_DIR) + "/package/zephra-ai_" + version + "_" +
                             ZEPHRA_PACKAGE_ARCHITECTURE + ".deb";
    return {path, path + ".dsa", path + ".ed25519"};
}

}  // namespace

std::optional<UpdateFeed> parseUpdateFeed(const std::string& name) {
    for (const auto& [text, feed] : feedNames) {
        if (name == text) return feed;
    }
    return std::nullopt;
}

std::string updateFeedNames() {
    std::string names;
    for (const auto& [text, feed] : feedNames) names += (names.empty() ? "" : ", ") + std::string(text);
    return names;
}

std::string updatePackageName() { return std::string("zephra-ai_1.2.0+7_") + ZEPHRA_PACKAGE_ARCHITECTURE + ".deb"; }

UpdateFixtures buildUpdateFixtures() { return {signedPackage("1.2.0+7"), signedPackage("1.0.0+3")}; }

std::optional<Response> routeUpdates(const Request& request, UpdateFeed feed, const UpdateFixtures& fixtures,
                                     const std::string& origin) {
    if (request.path == appcastRoute) {
        return Response{200, "application/rss+xml", appcast(feed, fixtures, origin), {}};
    }
    if (request.path == notesRoute) return Response{200, "text/html; charset=utf-8", releaseNotes, {}};
    if (request.path == std::string(downloadsPrefix) + updatePackageName()) {
        std::string package = readFile(servedPackage(feed, fixtures).path);
        if (feed == UpdateFeed::tampered && !package.empty()) package[package.size() / 2] ^= 0x01;
        return Response{200, packageType, std::move(package), {}};
    }
    if (request.path == redirectRoute) {
        const auto to = request.query.find("to");
        if (to == request.query.end() || !acceptableRedirect(to->second)) return Response{400, "text/plain", "no such hop\n", {}};
        return Response{302, "text/plain", "See " + to->second + "\n", {{"Location", to->second}}};
    }
    return std::nullopt;
}

}  // namespace zephra::devserver
