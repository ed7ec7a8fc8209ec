#pragma once
// The icon in the desktop's notification area, its context menu and its click events, as
// the application and the host see it. On Linux it is a StatusNotifierItem with a
// dbusmenu menu on the session bus; nothing outside plugins/tray speaks those protocols.
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zephra::plugins::tray {

// Completion of a request: nothing on success, otherwise what went wrong.
using Done = std::function<void(std::optional<std::string> error)>;

struct MenuItem {
    std::string key;    // the application's own name for the item, never shown
    std::string label;  // UTF-8
    bool enabled = true;
};

struct TrayEvent {
    enum class Kind {
        leftButtonDown,   // primary or middle click on the icon
        rightButtonDown,  // the host asked for the context menu
        menuItemChosen,   // a menu item was clicked
    };
    Kind kind = Kind::leftButtonDown;
    std::int32_t menuItemId = 0;  // for menuItemChosen: the id setContextMenu gave the item
};

// What the application uses (the facility instance it receives is a `TrayIcon*`).
class TrayIcon {
public:
    virtual ~TrayIcon() = default;

    // Shows the icon named by its asset name ("assets/tray_icon_light.ico",
    // "assets/tray_icon_dark.ico"). The first icon also puts the item on the bus and
    // registers it with the desktop's tray. Fails for a name without icon files; the
    // icon then stays as it was.
    virtual void setIcon(const std::string& assetName, Done done) = 0;

    // Replaces the context menu. Gives every item a new id, unique in the process, and
    // reports the ids in item order (none when it failed).
    using MenuDone = std::function<void(std::vector<std::int32_t> ids, std::optional<std::string> error)>;
    virtual void setContextMenu(const std::vector<MenuItem>& items, MenuDone done) = 0;

    // Opens the context menu. The desktop's tray opens it by itself, so this only succeeds.
    virtual void popUpContextMenu(Done done) = 0;

    // The one listener of click events; replaces an earlier one, empty removes it.
    virtual void setListener(std::function<void(const TrayEvent&)> listener) = 0;
};

// An ARGB image as cairo keeps it: premultiplied 0xAARRGGBB words, row after row.
struct ArgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> premultipliedPixels;
};

// What the host uses besides.
class HostTrayIcon : public TrayIcon {
public:
    // Drawn over the icon by the desktop's tray (the unread badge); an empty image clears it.
    virtual void setOverlay(const ArgbImage& image) = 0;
    void clearOverlay() { setOverlay({}); }

    // Whether a tray watcher has accepted the icon and still runs: while it is false
    // nobody can see the icon.
    virtual bool registered() const = 0;
    // Called on every change of registered(); replaces an earlier listener.
    virtual void setRegisteredListener(std::function<void(bool registered)> listener) = 0;

    // The activation token a tray host handed over just before a click (Wayland), once.
    virtual std::optional<std::string> takeActivationToken() = 0;
};

struct TrayOptions {
    std::string id;           // the application id, e.g. "ai.zephra.ZephraAI"
    std::string title;        // the application's name, e.g. "Zephra AI"
    std::string assetFolder;  // the folder holding tray/<name>-<size>.png
    // Where the facility's own "[tray] " lines go; stderr when empty.
    std::function<void(const std::string& line)> log;
    // The only user whose programs may click the menu: the session's own.
    uid_t menuUser = ::getuid();
};

// A StatusNotifierItem on the session bus. Nothing is published before the first setIcon.
std::unique_ptr<HostTrayIcon> createStatusNotifierTray(TrayOptions options);


}  // namespace zephra::plugins::tray
