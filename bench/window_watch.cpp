#include "bench/window_watch.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <glib-unix.h>

#include <stdexcept>

#include "bench/bench_figures.h"
#include "tests/support/xtest_input.h"

namespace zephra::bench {

namespace {

// A window can go between its map and the question about its title; that is an answer.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

std::string titleOf(Display* display, Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    std::string title;
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after, &value) ==
            Success &&
        value) {
        if (type == utf8 && format == 8) title.assign(reinterpret_cast<const char*>(value), count);
        XFree(value);
    }
    if (!title.empty()) return title;
    XTextProperty name{};
    if (XGetWMName(display, window, &name) && name.value) {
        title = reinterpret_cast<const char*>(name.value);
        XFree(name.value);
    }
    return title;
}

}  // namespace

WindowWatch::WindowWatch() : events_(XOpenDisplay(nullptr)), requests_(XOpenDisplay(nullptr)) {
    if (!events_ || !requests_) {
        if (events_) XCloseDisplay(events_);
        if (requests_) XCloseDisplay(requests_);
        throw std::runtime_error("cannot open the X display");
    }
    XSetErrorHandler(ignoreXErrors);
    XSelectInput(events_, DefaultRootWindow(events_), SubstructureNotifyMask);
    XSync(events_, False);
    // Fetches the keyboard map now rather than inside the first timed key.
    XKeysymToKeycode(requests_, XK_a);
    source_ = g_unix_fd_add(
        ConnectionNumber(events_), G_IO_IN,
        [](gint, GIOCondition, gpointer self) -> gboolean {
            static_cast<WindowWatch*>(self)->drain();
            return G_SOURCE_CONTINUE;
        },
        this);
}

WindowWatch::~WindowWatch() {
    g_source_remove(source_);
    XCloseDisplay(events_);
    XCloseDisplay(requests_);
}

void WindowWatch::drain() {
    while (XPending(events_)) {
        XEvent event;
        XNextEvent(events_, &event);
        // Override-redirect windows are menus and tooltips, not a program's window.
        if (event.type == MapNotify && !event.xmap.override_redirect) mapped_.emplace_back(event.xmap.window, nowEpochMs());
    }
}

std::optional<std::pair<Window, double>> WindowWatch::mapped(const std::string& title) {
    drain();
    for (const auto& entry : mapped_) {
        if (titleOf(requests_, entry.first) == title) return entry;
    }
    return std::nullopt;
}

void WindowWatch::focus(Window window) {
    XSetInputFocus(requests_, window, RevertToParent, CurrentTime);
    XSync(requests_, False);
}

double WindowWatch::press(std::initializer_list<KeySym> modifiers, KeySym key) {
    const double sent = nowEpochMs();
    zephra::testing::fakeKeys(requests_, modifiers, key);
    return sent;
}

}  // namespace zephra::bench
