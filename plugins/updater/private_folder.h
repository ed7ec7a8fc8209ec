#pragma once
// The folder updates are downloaded to and handed over from: only this user may write it,
// so nobody else can swap a verified package between the check and the installer.
#include <optional>
#include <string>

namespace zephra::plugins::updater {

// Nothing when `path` is a real folder (not a link) of this user with mode 0700: made, with
// its parents, when missing; narrowed to 0700 when it is this user's folder with a wider
// mode. Otherwise why not, in words for the update window.
std::optional<std::string> makePrivateFolder(const std::string& path);

// Whether `path` is a regular file (not a link) of this user that nobody else may write.
bool isPrivateFile(const std::string& path);

}  // namespace zephra::plugins::updater
