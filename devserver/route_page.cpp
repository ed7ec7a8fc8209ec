#include "devserver/route_page.h"

#include <libsoup/soup.h>

#include <array>
#include <optional>
#include <regex>
#include <utility>

#include "devserver/busy_page.h"
#include "devserver/download_samples.h"
#include "devserver/heavy_page.h"
#include "devserver/html_template.h"
#include "devserver/page_layout.h"
#include "devserver/page_resource.h"
#include "devserver/spec_path.h"
#include "devserver/via_url.h"

namespace zephra::devserver {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 13> fixedPages{{
    {"/specs", "specs.html"},
    {"/console", "console.html"},
    {"/settings/integrations", "settings_integrations.html"},
    {"/playground", "playground.html"},
    {"/popup-opener", "popup_opener.html"},
    {"/popup-child", "popup_child.html"},
    {"/frames", "frames.html"},
    {"/frame-probe", "frame_probe.html"},
    {"/load", "load.html"},
    {"/reading", "reading.html"},
    {"/upload", "upload.html"},
    {"/downloads", "downloads.html"},
    {"/permissions", "permissions.html"},
}};

// Pages change while developing them; a cached copy would only confuse.
void addPageHeaders(Response& response) {
    response.headers.emplace_back("Cache-Control", "no-store");
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
}

Response fromResource(const PageResource& resource, unsigned status = 200) {
    Response response{status, resource.contentType, resource.body, {}};
    addPageHeaders(response);
    return response;
}

Response pageMissing() { return {500, "text/plain; charset=utf-8", "Page missing from the build.\n", {}}; }

Response filled(PageResource resource, const std::map<std::string, std::string>& values, unsigned status) {
    // After the layout, so the page's title can hold placeholders too.
    if (!values.empty()) resource.body = fillTemplate(resource.body, values);
    return fromResource(resource, status);
}

// A page file in the shared layout (devserver/page_layout.h).
Response page(std::string_view name, const std::map<std::string, std::string>& values = {}, unsigned status = 200) {
    auto resource = pageResource(name);
    const auto layout = pageResource("layout.html");
    if (!resource || !layout) return pageMissing();
    auto document = inLayout(layout->body, resource->body);
    if (!document) return pageMissing();
    resource->body = std::move(*document);
    return filled(std::move(*resource), values, status);
}

// A page file that is a whole document of its own.
Response wholeDocument(std::string_view name, const std::map<std::string, std::string>& values) {
    auto resource = pageResource(name);
    return resource ? filled(std::move(*resource), values, 200) : pageMissing();
}

Response notFound(const std::string& path) { return page("not_found.html", {{"path", path}}, 404); }

Response redirect(const char* location) {
    return {302, "text/plain; charset=utf-8", "See " + std::string(location) + "\n", {{"Location", location}}};
}

Response methodNotAllowed() {
    return {405, "text/plain; charset=utf-8", "Pages answer GET and HEAD only.\n", {{"Allow", "GET, HEAD"}}};
}

Response asset(const std::string& path) {
    // Only plain file names: no folders, no dot segments, nothing but the compiled-in assets.
    static const std::regex assetName("^/assets/[a-z0-9_-]+\\.(css|js|svg)$");
    if (!std::regex_match(path, assetName)) return notFound(path);
    const auto resource = pageResource(path.substr(1));
    return resource ? fromResource(*resource) : notFound(path);
}

bool carriesDemoCookie(const std::string& cookieHeader) {
    if (cookieHeader.empty()) return false;
    GHashTable* cookies = soup_header_parse_semi_param_list(cookieHeader.c_str());
    const auto* value = static_cast<const char*>(g_hash_table_lookup(cookies, demoCookieName));
    const bool carried = value && std::string_view(value) == "1";
    soup_header_free_param_list(cookies);
    return carried;
}

Response cookiesPage(const Request& request) {
    const bool hadCookie = carriesDemoCookie(request.cookieHeader);
    const auto forget = request.query.find("forget");
    const bool forgetting = forget != request.query.end() && forget->second == "1";
    Response response = page("cookies.html", {
        {"hadCookie", hadCookie ? "true" : "false"},
        {"cookieState", hadCookie ? "carried the cookie" : "did not carry the cookie"},
    });
    if (forgetting) {
        response.headers.emplace_back("Set-Cookie", std::string(demoCookieName) + "=; Max-Age=0; Path=/; SameSite=Lax");
    } else if (!hadCookie) {
        response.headers.emplace_back("Set-Cookie",
                                      std::string(demoCookieName) + "=1; Max-Age=31536000; Path=/; SameSite=Lax");
    }
    return response;
}

// A path on this server, or an http page on the loopback: nothing that leaves the machine.
bool acceptableViaTarget(const std::string& target) {
    if (target.starts_with("/")) return !target.starts_with("//") && target.find('\\') == std::string::npos;
    return target.starts_with("http://127.0.0.1:") || target.starts_with("http://localhost:");
}

std::optional<Response> viaPage(const std::string& path) {
    static const std::regex viaPath("^/via/([^/]+)/specs$");
    std::smatch match;
    if (!std::regex_match(path, match, viaPath)) return std::nullopt;
    const auto target = decodeBase64Url(match[1].str());
    if (!target || !acceptableViaTarget(*target)) return notFound(path);
    // A bare step on the way, without the pages' stylesheet and script.
    return wholeDocument("via.html", {{"target", *target}});
}

// Other pages of such a base URL ("<base>/settings/…") are this server's own pages.
std::optional<Response> underViaBase(const std::string& path) {
    // Plain path characters only: the path arrives decoded, and "//host", "/\\host" or a
    // control character that browsers drop would name another server.
    static const std::regex underVia(R"(^/via/[^/]+(/[A-Za-z0-9._~-][A-Za-z0-9._~/-]*)$)");
    std::smatch match;
    if (!std::regex_match(path, match, underVia)) return std::nullopt;
    return redirect(match[1].str().c_str());
}

Response benchPage() {
    Response response = page("bench.html");
    // Cross-origin isolation lifts the clamp on performance.now().
    response.headers.emplace_back("Cross-Origin-Opener-Policy", "same-origin");
    response.headers.emplace_back("Cross-Origin-Embedder-Policy", "require-corp");
    return response;
}

Response specPage(const SpecPath& spec) {
    return page("spec.html", {
        {"team", spec.team},
        {"project", spec.project},
        {"id", spec.id},
        {"titlePrefix", spec.edit ? "Edit spec" : "Spec"},
        {"mode", spec.edit ? "edit" : "view"},
    });
}

}  // namespace

Response routePage(const Request& request) {
    if (request.method != "GET" && request.method != "HEAD") return methodNotAllowed();
    const std::string& path = request.path;
    if (path == "/") return redirect("/specs");
    for (const auto& [route, name] : fixedPages) {
        if (path == route) return page(name);
    }
    if (path == "/fail") return page("server_error.html", {}, 500);
    if (path == "/history" || path.starts_with("/history/")) return page("history.html");
    if (path == "/cookies") return cookiesPage(request);
    if (path == "/bench") return benchPage();
    if (auto heavy = heavyPageRoute(path)) return *heavy;
    if (auto busy = busyPageRoute(path)) return *busy;
    if (auto sample = downloadSample(path)) return *sample;
    if (path.starts_with("/assets/")) return asset(path);
    if (path.starts_with("/via/")) {
        if (auto via = viaPage(path)) return *via;
        if (auto own = underViaBase(path)) return *own;
    }
    if (const auto spec = parseSpecPath(path)) return specPage(*spec);
    return notFound(path);
}

}  // namespace zephra::devserver
