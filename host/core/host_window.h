#pragma once
// What the host channel handlers need from the main window, so they can be exercised
// without a display.
#include <cstdint>
#include <string>

#include "host/core/title_bar_theme.h"

namespace zephra::host {

class HostWindow {
public:
    virtual ~HostWindow() = default;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    // Starts an interactive move with the last pointer press; returns once it is issued.
    virtual void startDrag() = 0;
    virtual void minimizeWindow() = 0;
    virtual void maximizeRestore() = 0;
    // Queues a close request; the window decides later whether that hides or destroys.
    virtual void requestClose() = 0;
    virtual bool isWindowMaximized() const = 0;
    virtual bool customFrameActive() const = 0;
    // Sets `quitting` and destroys the window at once.
    virtual void quit() = 0;
    virtual void applyTitleBarTheme(const TitleBarTheme& theme) = 0;
    // "light" or "dark", as the desktop's color-scheme preference says.
    virtual std::string taskbarThemeMode() const = 0;
    // The unread total as the application sent it; 0 or less clears the badge.
    virtual void updateTaskbarBadge(std::int64_t count) = 0;
    // The user's choice whether closing the window keeps the program in the tray (while a
    // tray icon can bring it back) or quits. A host without a tray ignores it.
    virtual void setKeepRunningInTray(bool keep) { (void)keep; }
};

}  // namespace zephra::host
