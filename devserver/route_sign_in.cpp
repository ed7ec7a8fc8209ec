#include "devserver/route_sign_in.h"

#include <libsoup/soup.h>

#include <map>
#include <regex>

#include "devserver/html_template.h"
#include "devserver/page_layout.h"
#include "devserver/page_resource.h"

namespace zephra::devserver {
namespace {

// A code the stand-in hands back; the app takes any.
constexpr const char* demoCode = "demo-code";

// `inLayout`: the app's pages share its layout; the stand-in's page, on another origin, is a
// whole document of its own.
Response htmlPage(std::string_view name, const std::map<std::string, std::string>& values, bool inAppLayout = true) {
    auto resource = pageResource(name);
    const auto layout = pageResource("layout.html");
    std::optional<std::string> document;
    if (resource && layout) document = inAppLayout ? inLayout(layout->body, resource->body) : resource->body;
    if (!document) return {500, "text/plain; charset=utf-8", "Page missing from the build.\n", {}};
    Response response{200, resource->contentType, fillTemplate(*document, values), {}};
    response.headers.emplace_back("Cache-Control", "no-store");
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return response;
}

Response plain(unsigned status, std::string text) { return {status, "text/plain; charset=utf-8", std::move(text), {}}; }

std::string queryValue(const Request& request, const std::string& key) {
    const auto it = request.query.find(key);
    return it == request.query.end() ? "" : it->second;
}

bool carriesSession(const std::string& cookieHeader) {
    if (cookieHeader.empty()) return false;
    GHashTable* cookies = soup_header_parse_semi_param_list(cookieHeader.c_str());
    const bool carried = g_hash_table_lookup(cookies, sessionCookieName) != nullptr;
    soup_header_free_param_list(cookies);
    return carried;
}

// The stand-in sends people back only to an app callback on the loopback, as an identity
// provider accepts only registered redirect addresses.
bool acceptableReturn(const std::string& url) {
    static const std::regex callback(R"(^http://(127\.0\.0\.1|localhost):[0-9]{1,5}/sign-in/callback$)");
    return std::regex_match(url, callback);
}

}  // namespace

std::optional<Response> routeSignInPages(const Request& request, const std::string& standInOrigin) {
    const std::string& path = request.path;
    if (path == "/sign-in") {
        const bool signedIn = carriesSession(request.cookieHeader);
        return htmlPage("sign_in.html", {{"signedIn", signedIn ? "true" : "false"},
                                         {"sessionState", signedIn ? "signed in" : "not signed in"},
                                         {"standInOrigin", standInOrigin}});
    }
    if (path == "/sign-in/callback") {
        Response response = htmlPage("sign_in_callback.html", {});
        response.headers.emplace_back("Set-Cookie", std::string(sessionCookieName) + "=" + demoCode +
                                                        "; Max-Age=31536000; Path=/; SameSite=Lax; HttpOnly");
        return response;
    }
    if (path == "/sign-in/status") {
        Response response{200, "application/json", std::string(R"({"signedIn":)") +
                                                        (carriesSession(request.cookieHeader) ? "true" : "false") + "}",
                          {{"Cache-Control", "no-store"}}};
        return response;
    }
    if (path == "/window-tries") return htmlPage("window_tries.html", {{"try", queryValue(request, "try")}});
    return std::nullopt;
}

Response routeSignInStandIn(const Request& request) {
    if (request.method != "GET" && request.method != "HEAD") return plain(405, "GET and HEAD only.\n");
    const std::string returnUrl = queryValue(request, "return");
    if (request.path == "/authorize" || request.path == "/authorize/continue") {
        if (!acceptableReturn(returnUrl)) return plain(400, "Unknown return address.\n");
    }
    if (request.path == "/authorize") {
        return htmlPage("sign_in_stand_in.html", {{"returnUrl", returnUrl}, {"auto", queryValue(request, "auto")}},
                        /*inAppLayout=*/false);
    }
    if (request.path == "/authorize/continue") {
        const std::string location = returnUrl + "?code=" + demoCode;
        return {302, "text/plain; charset=utf-8", "See " + location + "\n", {{"Location", location}}};
    }
    return plain(404, "The sign-in stand-in has no " + request.path + ".\n");
}

}  // namespace zephra::devserver
