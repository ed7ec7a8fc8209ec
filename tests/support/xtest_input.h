#pragma once
// Pointer and key events as a user makes them, through the XTest extension.
#include <X11/Xlib.h>

#include <initializer_list>
#include <string>

namespace zephra::testing {

void fakeClick(Display* display, int rootX, int rootY, unsigned button = 1);
// Presses `key` while holding the modifiers, e.g. ({XK_Control_L}, XK_comma).
void fakeKeys(Display* display, std::initializer_list<KeySym> modifiers, KeySym key);
// Printable ASCII only, with Shift where the keyboard map needs it.
void fakeTyping(Display* display, const std::string& text);

}  // namespace zephra::testing
