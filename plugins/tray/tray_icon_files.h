#pragma once
// Where the icons the application names by their Windows asset names live on disk:
// "assets/<name>.ico" is <asset folder>/tray/<name>-<size>.png at every tray size.
#include <optional>
#include <string>
#include <vector>

#include "plugins/tray/argb_pixmap.h"

namespace zephra::plugins::tray {

inline constexpr int trayIconSizes[] = {16, 22, 24, 32, 48};

// "<name>" of "assets/<name>.ico" when <name> is made of a-z, 0-9, '_' and '-'.
std::optional<std::string> trayIconName(const std::string& assetName);
std::string trayIconFile(const std::string& assetFolder, const std::string& name, int size);

struct LoadedIcon {
    std::vector<Pixmap> pixmaps;  // one per size, smallest first
    std::string error;            // set when any size is missing or unreadable
};
LoadedIcon loadTrayIcon(const std::string& assetFolder, const std::string& assetName);

}  // namespace zephra::plugins::tray
