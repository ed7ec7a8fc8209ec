#include "tests/support/xtest_input.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <vector>

namespace zephra::testing {

void fakeClick(Display* display, int rootX, int rootY, unsigned button) {
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XFlush(display);
}

void fakeKeys(Display* display, std::initializer_list<KeySym> modifiers, KeySym key) {
    std::vector<KeyCode> held;
    for (KeySym modifier : modifiers) held.push_back(XKeysymToKeycode(display, modifier));
    for (KeyCode code : held) XTestFakeKeyEvent(display, code, True, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    for (auto it = held.rbegin(); it != held.rend(); ++it) XTestFakeKeyEvent(display, *it, False, CurrentTime);
    XFlush(display);
}

void fakeTyping(Display* display, const std::string& text) {
    for (char c : text) {
        // Printable Latin-1 characters are their own keysyms.
        const KeySym keysym = static_cast<unsigned char>(c);
        const bool shifted = XkbKeycodeToKeysym(display, XKeysymToKeycode(display, keysym), 0, 0) != keysym;
        if (shifted) {
            fakeKeys(display, {XK_Shift_L}, keysym);
        } else {
            fakeKeys(display, {}, keysym);
        }
    }
}

}  // namespace zephra::testing
