#pragma once
// Whether the desktop's handler for a downloaded file could run a program from it. Such a
// file is never opened from the download's notification, only shown in its folder.
#include <string>

namespace zephra::app {

// True for every type GLib counts as possibly executable (programs, scripts and any text,
// which a shell could run), for desktop entries, Windows programs and installers, Java
// archives and script names, and for a file whose type cannot be learnt.
bool couldRunPrograms(const std::string& path);

}  // namespace zephra::app
