#pragma once
// What the user's preferences change in the web engine for every view of the process:
// the proxy, spelling, the site data and cache, how pages draw, and the inspector.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zephra::plugins::web_view {

struct ProxyChoice {
    enum class Mode { system, none, manual };
    Mode mode = Mode::system;
    // "host:port", or "" for none; SOCKS, when given, carries every scheme without a proxy
    // of its own.
    std::string http;
    std::string https;
    std::string socks;
    std::vector<std::string> ignoreHosts;
};

enum class Acceleration { automatic, on, off };

class WebEngineSettings {
public:
    using Done = std::function<void(std::optional<std::string> error)>;

    virtual ~WebEngineSettings() = default;
    // At once, for every request from now on.
    virtual void setProxy(const ProxyChoice& choice) = 0;
    // The dictionaries installed on the system ("en_US", "de_DE"), sorted.
    virtual std::vector<std::string> installedSpellingLanguages() const = 0;
    // Empty `languages`: those of the desktop's locale.
    virtual void setSpellChecking(bool enabled, const std::vector<std::string>& languages) = 0;
    // Cookies, storage and every other site data of the shared session; signs out everywhere.
    virtual void clearSiteData(Done done) = 0;
    virtual void clearCache(Done done) = 0;
    // For views made from now on; ZEPHRA_WEB_ACCELERATION, when set, still decides.
    virtual void setAcceleration(Acceleration choice) = 0;
    // The inspector and "Inspect Element", at once in every view; ZEPHRA_DEVELOPER_TOOLS=1
    // turns them on whatever the choice.
    virtual void setDeveloperTools(bool enabled) = 0;
};

}  // namespace zephra::plugins::web_view
