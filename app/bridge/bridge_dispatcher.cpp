#include "app/bridge/bridge_dispatcher.h"

#include <glib.h>

#include "app/support/text.h"
#include "app/theme/css_color.h"
#include "app/theme/theme_mode.h"

namespace zephra::app {

BridgeDispatcher::BridgeDispatcher(BadgeAggregator& badges, NotificationService& notifications, ThemeController& theme,
                                   OpenUrl openUrl, NativeThemeChannel& nativeTheme, InstallerFactory installerFactory)
    : badges_(badges),
      notifications_(notifications),
      theme_(theme),
      openUrl_(std::move(openUrl)),
      nativeTheme_(nativeTheme),
      installerFactory_(std::move(installerFactory)) {
    if (!installerFactory_) installerFactory_ = [] { return std::make_unique<mcp::McpInstaller>(); };
}

// One entry per handler, in registration order; the sole list of handler names.
const BridgeDispatcher::Route BridgeDispatcher::routes_[] = {
    {"installMcp", [](BridgeDispatcher& self, Json args, std::string) -> Task<Json> { co_return self._installMcp(args); }},
    {"removeMcp", [](BridgeDispatcher& self, Json args, std::string) -> Task<Json> { co_return self._removeMcp(args); }},
    {"mcpStatus", [](BridgeDispatcher& self, Json args, std::string) -> Task<Json> { co_return self._mcpStatus(args); }},
    {"setMcpStatus", [](BridgeDispatcher& self, Json args, std::string) -> Task<Json> { co_return self._setMcpStatus(args); }},
    {"showNotification",
     [](BridgeDispatcher& self, Json args, std::string) { return self._showNotification(std::move(args)); }},
    {"setBadge",
     [](BridgeDispatcher& self, Json args, std::string tabId) { return self._setBadge(std::move(args), std::move(tabId)); }},
    {"openExternal", [](BridgeDispatcher& self, Json args, std::string) { return self._openExternal(std::move(args)); }},
    {"setTheme", [](BridgeDispatcher& self, Json args, std::string) { return self._setTheme(std::move(args)); }},
};

const BridgeDispatcher::Route* BridgeDispatcher::routeFor(std::string_view name) {
    for (const Route& route : routes_) {
        if (name == route.name) return &route;
    }
    return nullptr;
}

Task<Json> BridgeDispatcher::dispatch(std::string name, Json args, std::string tabId) {
    const Route* route = routeFor(name);
    if (!route) co_return _err("unknown handler: " + name);
    try {
        co_return co_await route->run(*this, std::move(args), std::move(tabId));
    } catch (const std::exception& failure) {
        co_return _err(name + " failed: " + failure.what());
    } catch (...) {
        co_return _err(name + " failed: unknown error");
    }
}

mcp::McpInstaller& BridgeDispatcher::_installer() {
    if (!installer_) installer_ = installerFactory_();
    return *installer_;
}

namespace {

// The target as the page sent it, for the "unknown target" messages.
std::string sentValue(const Json& args, const char* key) {
    auto it = args.find(key);
    if (it == args.end()) return "null";
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// Every other scheme would start a local handler: file managers for smb:, sftp: and dav:,
// package installers for apt:, help viewers, vendor tools, or run a local document.
constexpr const char* allowedExternalSchemes[] = {"https", "http", "mailto"};

// `scheme` as GUri gives it: lower case.
bool allowedExternalScheme(const std::string& scheme) {
    for (const char* allowed : allowedExternalSchemes) {
        if (scheme == allowed) return true;
    }
    return false;
}

std::optional<std::string_view> view(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

Json okWith(const Json& members) {
    Json result = Json::object();
    result["ok"] = true;
    for (auto it = members.begin(); it != members.end(); ++it) result[it.key()] = it.value();
    return result;
}

}  // namespace

Json BridgeDispatcher::_installMcp(const Json& args) {
    const auto token = textArg(args, "token");
    if (!token || token->empty()) return _err("installMcp requires a non-empty \"token\"");
    const auto target = mcp::parseMcpTarget(view(textArg(args, "target")));
    if (!target) return _err("installMcp: unknown \"target\": " + sentValue(args, "target"));
    const auto serverBase = textArg(args, "serverBase");
    const bool force = _asBool(args.value("force", Json())).value_or(false);
    return _resultToJson(_installer().install(*target, force, view(serverBase), *token), "installMcp");
}

Json BridgeDispatcher::_removeMcp(const Json& args) {
    const auto target = mcp::parseMcpTarget(view(textArg(args, "target")));
    if (!target) return _err("removeMcp: unknown \"target\": " + sentValue(args, "target"));
    const bool force = _asBool(args.value("force", Json())).value_or(false);
    return _resultToJson(_installer().remove(*target, force), "removeMcp");
}

Json BridgeDispatcher::_mcpStatus(const Json& args) {
    const auto serverBase = textArg(args, "serverBase");
    const auto targetText = textArg(args, "target");
    if (targetText && !targetText->empty()) {
        const auto target = mcp::parseMcpTarget(*targetText);
        if (!target) return _err("mcpStatus: unknown \"target\": " + *targetText);
        return okWith(_installer().status(*target, view(serverBase)).toJson());
    }
    Json targets = Json::object();
    targets["claudeCode"] = _installer().status(mcp::McpTarget::claudeCode, view(serverBase)).toJson();
    targets["claudeDesktop"] = _installer().status(mcp::McpTarget::claudeDesktop, view(serverBase)).toJson();
    Json result = Json::object();
    result["ok"] = true;
    result["targets"] = std::move(targets);
    return result;
}

Json BridgeDispatcher::_resultToJson(const mcp::ConfigWriteResult& result, const std::string& handlerName) {
    Json answer = Json::object();
    switch (result.status) {
        case mcp::ConfigWriteStatus::needsConfirmation:
            answer["ok"] = false;
            answer["needsConfirmation"] = true;
            answer["name"] = result.name;
            answer["path"] = result.path;
            answer["error"] = result.name + " config uses non-standard JSON (comments or trailing commas); confirm before overwriting.";
            break;
        case mcp::ConfigWriteStatus::noChange:
            answer["ok"] = true;
            answer["name"] = result.name;
            answer["path"] = result.path;
            answer["removed"] = false;
            break;
        case mcp::ConfigWriteStatus::written:
            answer["ok"] = true;
            answer["name"] = result.name;
            answer["path"] = result.path;
            if (handlerName == "removeMcp") answer["removed"] = true;
            if (result.backupPath) answer["backupPath"] = *result.backupPath;
            break;
    }
    return answer;
}

Json BridgeDispatcher::_setMcpStatus(const Json& args) {
    if (textArg(args, "kind") == "none") {
        mcpIndicator.clear();
    } else {
        auto indicator = McpIndicator::tryParse(args);
        if (!indicator) return _err("setMcpStatus requires {kind, label, visibility}");
        mcpIndicator.set(std::move(*indicator));
    }
    return okWith(Json::object());
}

Task<Json> BridgeDispatcher::_showNotification(Json args) {
    auto request = NotificationRequest::tryParse(args);
    if (!request) co_return _err("showNotification requires a non-empty \"title\"");
    co_await notifications_.show(*request);
    Json answer = Json::object();
    answer["ok"] = true;
    answer["title"] = request->title;
    answer["body"] = request->body;
    if (request->target) answer["target"] = *request->target;
    co_return answer;
}

Task<Json> BridgeDispatcher::_setBadge(Json args, std::string tabId) {
    const auto count = _asInt(args.value("count", Json()));
    if (!count) co_return _err("setBadge requires an integer \"count\"");
    if (*count < 0) co_return _err("setBadge \"count\" must be >= 0");
    // The host is told without waiting for it: the page's answer does not depend on it.
    badges_.update(tabId, *count);
    Json answer = Json::object();
    answer["ok"] = true;
    answer["count"] = *count;
    co_return answer;
}

Task<Json> BridgeDispatcher::_openExternal(Json args) {
    const auto sent = textArg(args, "url");
    const std::string trimmed = sent ? trimWhitespace(*sent) : "";
    if (trimmed.empty()) co_return _err("openExternal requires a non-empty \"url\"");
    // A URI reference with a scheme; only web and mail addresses go on to the platform.
    GUri* uri = g_uri_parse(trimmed.c_str(), G_URI_FLAGS_PARSE_RELAXED, nullptr);
    const std::string scheme = uri && g_uri_get_scheme(uri) ? g_uri_get_scheme(uri) : "";
    if (uri) g_uri_unref(uri);
    const bool usable = !scheme.empty();
    if (!usable) co_return _err("openExternal could not parse \"url\": " + *sent);
    if (!allowedExternalScheme(scheme)) co_return _err("openExternal: platform refused to launch " + *sent);
    const bool launched = co_await openUrl_(trimmed);
    if (!launched) co_return _err("openExternal: platform refused to launch " + *sent);
    co_return okWith(Json::object());
}

Task<Json> BridgeDispatcher::_setTheme(Json args) {
    const auto mode = parseThemeMode(args.value("mode", Json()));
    if (!mode) co_return _err("setTheme requires \"mode\" to be \"light\" or \"dark\"");
    const auto background = textArg(args, "background");
    theme_.apply(background ? parseCssColor(*background) : std::nullopt, *mode);
    co_await nativeTheme_.setTheme(background.value_or(""), std::string(themeModeName(*mode)));
    co_return okWith(Json::object());
}

}  // namespace zephra::app
