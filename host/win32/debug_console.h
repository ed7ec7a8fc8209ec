#pragma once

namespace zephra::host::win32 {

// Uses the parent's console when there is one; under a debugger without one, opens a new
// console and points both output streams at it. Failures leave the streams as they are.
void AttachDebugConsole();

}  // namespace zephra::host::win32
