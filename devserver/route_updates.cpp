#include "devserver/route_updates.h"

#include <glib.h>

#include <fstream>
#include <sstream>

namespace zephra::devserver {
namespace {

constexpr const char* notesRoute = "/desktop/release-notes/1.2.0.html";
constexpr const char* downloadsPrefix = "/desktop/downloads/";
constexpr const char* windowsPackageName = "ZephraAI-1.2.0-setup.exe";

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

std::string appcast(UpdateFeed feed, const UpdateFixtures& fixtures, const std::string& origin) {
    const std::string package = readFile(fixtures.packagePath);
    const std::string windows = "    <enclosure url=\"" + origin + downloadsPrefix + windowsPackageName +
                                "\" sparkle:os=\"windows\" length=\"1024\" type=\"application/octet-stream\" "
                                "sparkle:dsaSignature=\"MCwCFQCn\"/>\n";
    const std::string linux = "    <enclosure url=\"" + origin + downloadsPrefix + updatePackageName +
                              "\" sparkle:os=\"linux\" length=\"" + std::to_string(package.size()) +
                              "\" type=\"application/vnd.debian.binary-package\" sparkle:dsaSignature=\"" +
                              base64(readFile(fixtures.dsaSignaturePath)) + "\" sparkle:edSignature=\"" +
                              base64(readFile(fixtures.edSignaturePath)) + "\"/>\n";
    std::string items;
    if (feed != UpdateFeed::current) {
        items += item("1.2.0+7", "1.2.0", origin + notesRoute, windows + (feed == UpdateFeed::otherSystems ? "" : linux));
    }
    items += item("1.1.0+6", "1.1.0", "", "");
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
           "<channel>\n  <title>Zephra AI</title>\n" +
           items + "</channel>\n</rss>\n";
}

}  // namespace

std::optional<UpdateFeed> parseUpdateFeed(const std::string& name) {
    if (name == "newer") return UpdateFeed::newer;
    if (name == "current") return UpdateFeed::current;
    if (name == "tampered") return UpdateFeed::tampered;
    if (name == "other-systems") return UpdateFeed::otherSystems;
    return std::nullopt;
}

UpdateFixtures buildUpdateFixtures() {
    const std::string package = std::string(ZEPHRA_UPDATE_FIXTURES_DIR) + "/package/" + updatePackageName;
    return {package, package + ".dsa", package + ".ed25519"};
}

std::optional<Response> routeUpdates(const Request& request, UpdateFeed feed, const UpdateFixtures& fixtures,
                                     const std::string& origin) {
    if (request.path == appcastRoute) {
        return Response{200, "application/rss+xml", appcast(feed, fixtures, origin), {}};
    }
    if (request.path == notesRoute) return Response{200, "text/html; charset=utf-8", releaseNotes, {}};
    if (request.path == std::string(downloadsPrefix) + updatePackageName) {
        std::string package = readFile(fixtures.packagePath);
        if (feed == UpdateFeed::tampered && !package.empty()) package[package.size() / 2] ^= 0x01;
        return Response{200, "application/vnd.debian.binary-package", std::move(package), {}};
    }
    return std::nullopt;
}

}  // namespace zephra::devserver
