/*
 * Keeps one zoom level per origin, read once from the preferences at construction and written back
 * as a whole object after each change. The injected origin function maps every URL to its key, so
 * all pages of an origin share a level. zoomIn, zoomOut and reset all go through set, which
 * notifies listeners before it tries to store.
 */
#include "app/page_tools/page_zoom.h"

#include "app/page_tools/zoom_steps.h"
#include "app/support/debug_log.h"

namespace zephra::app {

PageZoom::PageZoom(plugins::Preferences* prefs, OriginOf originOf)
    : prefs_(prefs), originOf_(std::move(originOf)) {
    if (!prefs_) return;
    const auto stored = prefs_->getValue(pageZoomKey);
    if (!stored || !stored->is_object()) return;
    for (const auto& [origin, level] : stored->items()) {
        if (!level.is_number()) continue;
        // A value outside the steps' range becomes the default and is then skipped. For example, a
        // stored 5.0 reads as 1.0 and is not loaded.
        const double valid = validZoom(level.get<double>());
        if (!isDefaultZoom(valid)) levels_[origin] = valid;
    }
}

double PageZoom::levelFor(const std::string& url) const {
    const auto origin = originOf_(url);
    if (!origin) return defaultZoom;
    auto it = levels_.find(*origin);
    return it == levels_.end() ? defaultZoom : it->second;
}

void PageZoom::zoomIn(const std::string& url) { set(url, zoomStepIn(levelFor(url))); }

void PageZoom::zoomOut(const std::string& url) { set(url, zoomStepOut(levelFor(url))); }

void PageZoom::reset(const std::string& url) { set(url, defaultZoom); }

void PageZoom::set(const std::string& url, double level) {
    const auto origin = originOf_(url);
    // An unchanged level stops here, so listeners are not notified and nothing is written.
    if (!origin || levelFor(url) == level) return;
    if (isDefaultZoom(level)) {
        // Default levels are erased rather than kept, which keeps them out of the stored object.
        levels_.erase(*origin);
    } else {
        levels_[*origin] = level;
    }
    notifyListeners();
    if (!prefs_) return;
    nlohmann::ordered_json stored = nlohmann::ordered_json::object();
    for (const auto& [key, value] : levels_) stored[key] = value;
    try {
        prefs_->setValue(pageZoomKey, std::move(stored));
    } catch (const std::exception& error) {
        debugLog(std::string("[settings] the zoom level could not be stored: ") + error.what());
    }
}

}  // namespace zephra::app
