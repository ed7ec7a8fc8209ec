#pragma once
// The engine-wide settings on WebKitGTK: the shared network session's proxy and website
// data, the shared context's spelling, and the settings of every view.
#include "plugins/web_view/web_engine_settings.h"

namespace zephra::plugins::web_view {

class WebKitEngineSettings final : public WebEngineSettings {
public:
    void setProxy(const ProxyChoice& choice) override;
    std::vector<std::string> installedSpellingLanguages() const override;
    void setSpellChecking(bool enabled, const std::vector<std::string>& languages) override;
    void clearSiteData(Done done) override;
    void clearCache(Done done) override;
    void setAcceleration(Acceleration choice) override;
    void setDeveloperTools(bool enabled) override;
};

// The proxy URIs of a manual choice, scheme by scheme ("http" → "http://host:port"), and
// the default for the rest (SOCKS), as the network session takes them.
struct ProxyUris {
    std::string defaultUri;
    std::vector<std::pair<std::string, std::string>> byScheme;
};
ProxyUris proxyUrisOf(const ProxyChoice& choice);

}  // namespace zephra::plugins::web_view
