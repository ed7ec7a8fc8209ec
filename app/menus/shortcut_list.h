#pragma once
// Every keyboard shortcut of the window, in one table: the shortcuts install from it, and
// the shortcuts window and the menu show it.
#include <string>
#include <vector>

namespace zephra::app {

enum class ShortcutId {
    newTab, closeTab, nextTab, previousTab, moveTabLeft, moveTabRight,
    back, forward, reload, reloadBypassingCache,
    find, zoomIn, zoomOut, resetZoom, print,
    serverBaseUrl, menu, shortcuts, quit,
};

struct ShortcutInfo {
    ShortcutId id;
    const char* section;  // the shortcuts window's group
    const char* title;
    // GTK trigger syntax; alternatives separated by "|", the first one is shown in menus.
    const char* trigger;
};

const std::vector<ShortcutInfo>& shortcutList();
const ShortcutInfo& shortcutInfo(ShortcutId id);
// The trigger's accelerators as the shortcuts window takes them (space-separated).
std::string shortcutsWindowAccelerator(const ShortcutInfo& info);
// The first alternative, for a menu item's "accel" attribute.
std::string menuAccelerator(ShortcutId id);

}  // namespace zephra::app
