#include "tests/support/x11_windows.h"

#include <X11/Xutil.h>

#include "tests/support/child_process.h"

namespace zephra::testing {

namespace {
// A window can vanish between finding it and asking about it (GTK drops the X window of a
// hidden toplevel); that is an answer, not a reason to exit.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }
}  // namespace

X11Display::X11Display() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(ignoreXErrors); }

X11Display::~X11Display() {
    if (display_) XCloseDisplay(display_);
}

std::optional<Window> X11Display::search(Window parent, const std::string& title) {
    Window root = 0, ignored = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display_, parent, &root, &ignored, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XTextProperty name{};
        if (XGetWMName(display_, children[i], &name) && name.value) {
            if (title == reinterpret_cast<const char*>(name.value)) found = children[i];
            XFree(name.value);
        }
        if (!found) found = search(children[i], title);
    }
    if (children) XFree(children);
    return found;
}

std::optional<Window> X11Display::findByTitle(const std::string& title) {
    if (!display_) return std::nullopt;
    XSync(display_, False);
    return search(DefaultRootWindow(display_), title);
}

bool X11Display::isViewable(Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes)) return false;
    return attributes.map_state == IsViewable;
}

void X11Display::requestClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

std::optional<Window> X11Display::awaitViewable(const std::string& title) {
    std::optional<Window> window;
    if (!ChildProcess::pumpUntil([&] { return (window = findByTitle(title)) && isViewable(*window); })) return std::nullopt;
    return window;
}

bool X11Display::awaitHidden(const std::string& title) {
    return ChildProcess::pumpUntil([&] {
        auto window = findByTitle(title);
        return !window || !isViewable(*window);
    });
}

}  // namespace zephra::testing
