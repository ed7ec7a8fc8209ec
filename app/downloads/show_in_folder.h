#pragma once
// What the notification of a finished download offers.
#include <string>
#include <vector>

#include "plugins/notifications/notifications.h"

namespace zephra::app {

inline constexpr const char* downloadCompleteTitle = "Download complete";
inline constexpr const char* openDownloadAction = "open";
inline constexpr const char* openDownloadLabel = "Open";
inline constexpr const char* showDownloadAction = "show-in-folder";
inline constexpr const char* showDownloadLabel = "Show in Folder";

// "Open" and "Show in Folder"; "Show in Folder" alone for a file that could run programs.
std::vector<plugins::notifications::Notifications::Action> downloadCompleteActions(const std::string& path);
// Opens the file with the desktop's application for its type; a file that could run
// programs is not opened (one log line).
void openDownloadedFile(const std::string& path);
// The file manager's ShowItems (org.freedesktop.FileManager1) with the file selected; the
// folder itself when no file manager answers.
void showDownloadInFolder(const std::string& path);

}  // namespace zephra::app
