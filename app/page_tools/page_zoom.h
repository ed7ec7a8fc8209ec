#pragma once
// The zoom level of each origin: every tab showing a page of that origin uses it, and the
// preference store keeps it across restarts. Levels at 100 % are not stored.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/support/observable.h"
#include "plugins/preferences/preferences.h"

namespace zephra::app {

inline constexpr const char* pageZoomKey = "zephra.page_zoom";

class PageZoom : public Observable {
public:
    // A URL's origin as the engine computes it; nothing for a URL without one.
    using OriginOf = std::function<std::optional<std::string>(const std::string& url)>;

    // `prefs` may be null: levels then last for the run. Unreadable entries are skipped.
    PageZoom(plugins::Preferences* prefs, OriginOf originOf);

    // The level for the page at `url`; 100 % for a URL without an origin.
    double levelFor(const std::string& url) const;
    void zoomIn(const std::string& url);
    void zoomOut(const std::string& url);
    void reset(const std::string& url);

private:
    void set(const std::string& url, double level);

    plugins::Preferences* prefs_;
    OriginOf originOf_;
    std::map<std::string, double> levels_;  // by origin
};

}  // namespace zephra::app
