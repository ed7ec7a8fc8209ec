#include "tests/ui/app/tab_strip_pointer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace zephra::testing {
namespace {

Display* display() {
    static Display* d = XOpenDisplay(nullptr);
    return d;
}

}  // namespace

void movePointer(ScreenPoint point) {
    XTestFakeMotionEvent(display(), -1, point.x, point.y, CurrentTime);
    XFlush(display());
}

void pressButton(unsigned button) {
    XTestFakeButtonEvent(display(), button, True, CurrentTime);
    XFlush(display());
}

void releaseButton(unsigned button) {
    XTestFakeButtonEvent(display(), button, False, CurrentTime);
    XFlush(display());
}

void wheelNotch(ScreenPoint point, bool down) {
    movePointer(point);
    const unsigned button = down ? 5 : 4;
    pressButton(button);
    releaseButton(button);
}

std::uint32_t screenPixel(ScreenPoint point) {
    XSync(display(), False);
    XImage* image = XGetImage(display(), DefaultRootWindow(display()), point.x, point.y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return pixel;
}

}  // namespace zephra::testing
