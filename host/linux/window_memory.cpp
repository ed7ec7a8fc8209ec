/*
 * Reads, checks, saves and clamps the remembered window geometry, kept as one JSON object under a
 * single preference key. Reading accepts only an object with an integer width and height from 200
 * to 32767 and a boolean maximized, and logs anything else. Saving writes only when the stored
 * value differs. fitToMonitor then caps what was read to the current monitor.
 */
#include "host/linux/window_memory.h"

#include <algorithm>


namespace zephra::host {
namespace {

// Below this the window would not fit its own tab strip; above it no display exists.
constexpr int smallestSide = 200;
constexpr int largestSide = 32767;

bool isSide(const nlohmann::ordered_json& value) {
    // The range is checked on the 64-bit value before readRememberedWindow narrows it to int, so a
    // stored 5000000000 is rejected rather than wrapped.
    return value.is_number_integer() && value.get<std::int64_t>() >= smallestSide && value.get<std::int64_t>() <= largestSide;
}

}  // namespace

std::optional<RememberedWindow> readRememberedWindow(const plugins::Preferences& store,
                                                     const std::function<void(const std::string&)>& log) {
    const auto stored = store.getValue(rememberedWindowKey);
    if (!stored) return std::nullopt;
    const auto& value = *stored;
    // A missing member reads as a JSON null, which fails these checks just as a wrong type does.
    if (!value.is_object() || !isSide(value.value("width", nlohmann::ordered_json())) ||
        !isSide(value.value("height", nlohmann::ordered_json())) || !value.value("maximized", nlohmann::ordered_json()).is_boolean()) {
        log(std::string("[window] ") + rememberedWindowKey + " holds " + value.dump() + ", which it cannot be; using the default size");
        return std::nullopt;
    }
    return RememberedWindow{value["width"].get<int>(), value["height"].get<int>(), value["maximized"].get<bool>()};
}

bool saveRememberedWindow(plugins::Preferences& store, const RememberedWindow& window,
                          const std::function<void(const std::string&)>& log) {
    try {
        const nlohmann::ordered_json value{{"width", window.width}, {"height", window.height}, {"maximized", window.maximized}};
        // Comparing first skips the write when nothing changed; an exception from either call
        // becomes a false return.
        if (store.getValue(rememberedWindowKey) != value) store.setValue(rememberedWindowKey, value);
        return true;
    } catch (const std::exception& failure) {
        log(std::string("[window] cannot save the window size (") + failure.what() + ")");
        return false;
    }
}

RememberedWindow fitToMonitor(RememberedWindow window, int monitorWidth, int monitorHeight) {
    // A size of zero or less means the monitor is unknown, and that side is left as saved; a saved
    // width of 2560 on a 1920-wide monitor becomes 1920.
    if (monitorWidth > 0) window.width = std::min(window.width, monitorWidth);
    if (monitorHeight > 0) window.height = std::min(window.height, monitorHeight);
    return window;
}

}  // namespace zephra::host
