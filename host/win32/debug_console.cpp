#include "host/win32/debug_console.h"

#include <windows.h>
#include <io.h>

#include <cstdio>
#include <iostream>

namespace zephra::host::win32 {
namespace {

void OpenDebugConsole() {
    if (!AllocConsole()) return;
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
    if (freopen_s(&reopened, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
    // The stand-in engine writes through these same streams: nothing of its own to resync.
}

}  // namespace

void AttachDebugConsole() {
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) OpenDebugConsole();
}

}  // namespace zephra::host::win32
