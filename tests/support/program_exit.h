#pragma once
// How a program the test started ended. The sanitizer build reports use-after-frees, leaks
// and undefined behaviour only on stderr and (for leaks) only at a normal exit, so a test
// ends its programs the way a user would and then reads both the exit code and stderr.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace zephra::testing {

// The lines of `stderrText` that tell of a fault in the program itself: sanitizer reports
// and GLib criticals.
std::vector<std::string> faultLines(const std::string& stderrText);

// Unless the program has ended by itself, runs `quit` (the user's way of ending it), then
// waits (bounded) for the exit and judges it: `expectedExit` and no fault line. A program
// that does not end is killed, and the verdict carries its stderr.
::testing::AssertionResult endsCleanly(ChildProcess& program, const std::function<void()>& quit = {}, int expectedExit = 0);

// Activates the application action `name` of the GApplication that `pid` registered as
// `busName` on the session bus, as a desktop shell's menu does (org.gtk.Actions). Waits
// (bounded) until that process owns the name and the action is enabled; false when it never
// is or the call fails.
bool activateApplicationAction(pid_t pid, const std::string& busName, const std::string& objectPath, const std::string& name);

}  // namespace zephra::testing
