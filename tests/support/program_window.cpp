#include "tests/support/program_window.h"

#include <X11/Xutil.h>

#include "tests/support/child_process.h"
#include "tests/support/x11_windows.h"
#include "tests/support/xtest_input.h"

namespace zephra::testing {

ProgramWindow::ProgramWindow(const std::string& title) : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    X11Display finder;
    std::optional<Window> found;
    ChildProcess::pumpUntil([&] { return (found = finder.findByTitle(title)) && finder.isViewable(*found); });
    if (found && finder.isViewable(*found)) window_ = *found;
}

ProgramWindow::~ProgramWindow() {
    if (display_) XCloseDisplay(display_);
}

WindowSize ProgramWindow::size() {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window_, &attributes)) return {};
    return {attributes.width, attributes.height};
}

// Xvfb has no window manager to give the window focus on a click.
void ProgramWindow::focus() {
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XRaiseWindow(display_, window_);
}

void ProgramWindow::click(int x, int y, unsigned button) {
    focus();
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
    fakeClick(display_, rootX, rootY, button);
}

void ProgramWindow::pressKeys(std::initializer_list<KeySym> modifiers, KeySym key) {
    focus();
    fakeKeys(display_, modifiers, key);
}

void ProgramWindow::typeText(const std::string& text) {
    focus();
    fakeTyping(display_, text);
}

std::optional<std::uint32_t> ProgramWindow::pixelAt(int x, int y) {
    XImage* image = XGetImage(display_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return static_cast<std::uint32_t>(pixel & 0xFFFFFF);
}

}  // namespace zephra::testing
