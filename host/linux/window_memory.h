#pragma once
// The window's size and maximised state across runs, kept in the preference file beside the
// application's keys. The position is not kept: Wayland does not let a window place itself.
#include <functional>
#include <optional>
#include <string>

#include "plugins/preferences/preferences.h"

namespace zephra::host {

inline constexpr const char* rememberedWindowKey = "zephra.window.geometry";

struct RememberedWindow {
    int width = 0;
    int height = 0;
    bool maximized = false;
    bool operator==(const RememberedWindow&) const = default;
};

// Nothing when the store holds no window or one that cannot be (one line to `log` then).
std::optional<RememberedWindow> readRememberedWindow(const plugins::Preferences& store,
                                                     const std::function<void(const std::string&)>& log);
// False, after a line to `log`, when the file cannot be written.
bool saveRememberedWindow(plugins::Preferences& store, const RememberedWindow& window,
                          const std::function<void(const std::string&)>& log);
// A saved size larger than the monitor the window opens on is cut to fit it.
RememberedWindow fitToMonitor(RememberedWindow window, int monitorWidth, int monitorHeight);

}  // namespace zephra::host
