#pragma once
// The test's desktop as a user sees it: which top-level windows are shown and which has the
// focus, asked of the X display (Xvfb, with no window manager or with mutter) or of the
// Wayland compositor (sway, through its IPC), whichever the test runs on. Waits are bounded and turn the
// test's main context.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace zephra::testing {

// A program's environment for this desktop. On Wayland the compositor's socket is linked
// into the program's own runtime folder (XDG_RUNTIME_DIR in `environment`) and named
// relative to it, which is where WebKit's sandbox looks for it.
void placeOnDesktop(std::map<std::string, std::string>& environment);

class DesktopWindows {
public:
    // The desktop of this test's session: sway when SWAYSOCK names one, else $DISPLAY.
    static std::unique_ptr<DesktopWindows> open();
    // True when the session is a Wayland compositor.
    static bool onWayland();

    virtual ~DesktopWindows() = default;
    virtual bool ok() const = 0;

    virtual bool awaitShown(const std::string& title) = 0;
    virtual bool awaitHidden(const std::string& title) = 0;
    // What the window manager sends for the title bar's close button.
    virtual bool requestClose(const std::string& title) = 0;
    // Moves the focus off every window of the test, as a user switching elsewhere does.
    virtual bool focusElsewhere() = 0;
    virtual bool awaitFocused(const std::string& title) = 0;
    virtual bool isFocused(const std::string& title) = 0;

    // Where a tiling compositor placed the window, in screen pixels; nothing elsewhere.
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };
    virtual std::optional<Area> tiledArea(const std::string& title) = 0;
    // 0xRRGGBB of a screen pixel as the desktop shows it; nothing where it cannot say.
    virtual std::optional<std::uint32_t> screenPixel(int x, int y) = 0;

    // A token the desktop gives a launcher or tray host to hand to the program it
    // activates; empty when the desktop gives none.
    virtual std::string activationToken() = 0;
    // Lines of the compositor's own log that say it refused an activation token.
    virtual std::string refusedActivations() = 0;
};

}  // namespace zephra::testing
