#pragma once
#include <string>

namespace zephra::app {

// One entry of the tray's context menu: the key recognises it when chosen, the label is shown.
struct TrayMenuEntry {
    std::string key;
    std::string label;

    bool operator==(const TrayMenuEntry&) const = default;
};

}  // namespace zephra::app
