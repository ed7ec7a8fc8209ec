#include "host/linux/window_memory.h"

#include <algorithm>

#include "plugins/preferences/preference_store.h"

namespace zephra::host {
namespace {

// Below this the window would not fit its own tab strip; above it no display exists.
constexpr int smallestSide = 200;
constexpr int largestSide = 32767;

bool isSide(const nlohmann::ordered_json& value) {
    return value.is_number_integer() && value.get<std::int64_t>() >= smallestSide && value.get<std::int64_t>() <= largestSide;
}

}  // namespace

std::optional<RememberedWindow> readRememberedWindow(const std::string& storePath,
                                                     const std::function<void(const std::string&)>& log) {
    std::optional<nlohmann::ordered_json> stored;
    try {
        stored = plugins::PreferenceStore::open(storePath).getValue(rememberedWindowKey);
    } catch (const std::exception& failure) {
        log(std::string("[window] cannot read the saved window size (") + failure.what() + ")");
        return std::nullopt;
    }
    if (!stored) return std::nullopt;
    const auto& value = *stored;
    if (!value.is_object() || !isSide(value.value("width", nlohmann::ordered_json())) ||
        !isSide(value.value("height", nlohmann::ordered_json())) || !value.value("maximized", nlohmann::ordered_json()).is_boolean()) {
        log(std::string("[window] ") + rememberedWindowKey + " holds " + value.dump() + ", which it cannot be; using the default size");
        return std::nullopt;
    }
    return RememberedWindow{value["width"].get<int>(), value["height"].get<int>(), value["maximized"].get<bool>()};
}

bool saveRememberedWindow(const std::string& storePath, const RememberedWindow& window,
                          const std::function<void(const std::string&)>& log) {
    try {
        auto store = [&] {
            try {
                return plugins::PreferenceStore::open(storePath);
            } catch (const plugins::PreferenceStoreError&) {
                return plugins::PreferenceStore::empty(storePath);
            }
        }();
        const nlohmann::ordered_json value{{"width", window.width}, {"height", window.height}, {"maximized", window.maximized}};
        if (store.getValue(rememberedWindowKey) != value) store.setValue(rememberedWindowKey, value);
        return true;
    } catch (const std::exception& failure) {
        log(std::string("[window] cannot save the window size (") + failure.what() + ")");
        return false;
    }
}

RememberedWindow fitToMonitor(RememberedWindow window, int monitorWidth, int monitorHeight) {
    if (monitorWidth > 0) window.width = std::min(window.width, monitorWidth);
    if (monitorHeight > 0) window.height = std::min(window.height, monitorHeight);
    return window;
}

}  // namespace zephra::host
