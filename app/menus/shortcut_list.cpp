#include "app/menus/shortcut_list.h"

#include <algorithm>
#include <stdexcept>

namespace zephra::app {

const std::vector<ShortcutInfo>& shortcutList() {
    static const std::vector<ShortcutInfo> list{
        {ShortcutId::newTab, "Tabs", "New tab", "<Control>t"},
        {ShortcutId::closeTab, "Tabs", "Close tab", "<Control>w"},
        {ShortcutId::nextTab, "Tabs", "Next tab", "<Control>Tab"},
        {ShortcutId::previousTab, "Tabs", "Previous tab", "<Control><Shift>Tab|<Control><Shift>ISO_Left_Tab"},
        {ShortcutId::moveTabLeft, "Tabs", "Move tab left", "<Control><Shift>Page_Up"},
        {ShortcutId::moveTabRight, "Tabs", "Move tab right", "<Control><Shift>Page_Down"},
        {ShortcutId::back, "Navigation", "Back", "<Alt>Left"},
        {ShortcutId::forward, "Navigation", "Forward", "<Alt>Right"},
        {ShortcutId::reload, "Navigation", "Reload", "F5|<Control>r"},
        {ShortcutId::reloadBypassingCache, "Navigation", "Reload, bypassing the cache", "<Shift>F5|<Control><Shift>r"},
        {ShortcutId::find, "Page", "Find in page", "<Control>f"},
        {ShortcutId::zoomIn, "Page", "Zoom in", "<Control>plus|<Control>equal|<Control>KP_Add"},
        {ShortcutId::zoomOut, "Page", "Zoom out", "<Control>minus|<Control>KP_Subtract"},
        {ShortcutId::resetZoom, "Page", "Reset zoom", "<Control>0|<Control>KP_0"},
        {ShortcutId::print, "Page", "Print", "<Control>p"},
        {ShortcutId::serverBaseUrl, "Application", "Server base URL", "<Control>comma"},
        {ShortcutId::menu, "Application", "Application menu", "F10"},
        {ShortcutId::shortcuts, "Application", "Keyboard shortcuts", "<Control>question|F1"},
        {ShortcutId::quit, "Application", "Quit", "<Control>q"},
    };
    return list;
}

const ShortcutInfo& shortcutInfo(ShortcutId id) {
    const auto& list = shortcutList();
    auto it = std::find_if(list.begin(), list.end(), [id](const ShortcutInfo& info) { return info.id == id; });
    if (it == list.end()) throw std::logic_error("unlisted shortcut");
    return *it;
}

std::string shortcutsWindowAccelerator(const ShortcutInfo& info) {
    std::string accelerator = info.trigger;
    std::replace(accelerator.begin(), accelerator.end(), '|', ' ');
    return accelerator;
}

std::string menuAccelerator(ShortcutId id) {
    const std::string trigger = shortcutInfo(id).trigger;
    return trigger.substr(0, trigger.find('|'));
}

}  // namespace zephra::app
