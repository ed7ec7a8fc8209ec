#pragma once
// The top-level window of another process on the test display, driven the way a user
// would: real pointer and key events (XTest) at window coordinates, and its pixels.
#include <X11/Xlib.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace zephra::testing {

struct WindowSize {
    int width = 0, height = 0;
};

class ProgramWindow {
public:
    // Waits (bounded) for a viewable window with this title; ok() tells whether it came.
    explicit ProgramWindow(const std::string& title);
    ~ProgramWindow();
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    bool ok() const { return window_ != 0; }
    WindowSize size();

    void click(int x, int y, unsigned button = 1);
    // Presses `key` while holding the modifiers, e.g. ({XK_Control_L}, XK_comma).
    void pressKeys(std::initializer_list<KeySym> modifiers, KeySym key);
    // Printable ASCII only, with Shift where the keyboard map needs it.
    void typeText(const std::string& text);
    // 0xRRGGBB of one pixel, read from the screen.
    std::optional<std::uint32_t> pixelAt(int x, int y);

private:
    void focus();

    Display* display_ = nullptr;
    Window window_ = 0;
};

}  // namespace zephra::testing
