#pragma once
// "Start Zephra AI when you log in": an entry in the user's autostart folder, as the
// freedesktop autostart specification describes it. Starting in the tray is said through
// the environment of its Exec line, so the program's arguments stay the application's.
#include <optional>
#include <string>

namespace zephra::app {

// $XDG_CONFIG_HOME/autostart/ai.zephra.ZephraAI.desktop (~/.config without the variable).
std::string autostartEntryPath();
// The running program's own file, which the entry starts.
std::string runningProgramPath();

std::string autostartEntryText(const std::string& program, bool startInTray);

// Nothing on success, otherwise why not.
std::optional<std::string> writeAutostartEntry(const std::string& entryPath, const std::string& program, bool startInTray);
std::optional<std::string> removeAutostartEntry(const std::string& entryPath);
bool autostartEntryExists(const std::string& entryPath);

}  // namespace zephra::app
