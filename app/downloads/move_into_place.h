#pragma once
// Puts a complete download under its final name without ever replacing a file, on any file
// system: where the kernel's rename without replacing is not supported (NFS, SSHFS and other
// FUSE mounts answer EINVAL) a hard link, which never replaces either, then the partial
// name's removal.
#include <functional>
#include <optional>
#include <string>

namespace zephra::app {

// Renames `from` to `to` unless `to` exists; 0, or -1 with errno set, as the system calls.
using RenameNoReplace = std::function<int(const char* from, const char* to)>;
int renameNoReplace(const char* from, const char* to);

struct MovedIntoPlace {
    std::optional<std::string> path;  // the final name; none when the file stayed where it was
    int error = 0;                    // why not, as an errno value
};

// Moves `partial` to `wanted`, or to the next name `taken` does not claim ("stem (2).ext",
// ...) when that one exists. The complete file is never removed: whatever fails, it stays
// at `partial`.
MovedIntoPlace moveIntoPlace(const std::string& partial, const std::string& wanted,
                             const std::function<bool(const std::string& path)>& taken,
                             const RenameNoReplace& rename = renameNoReplace);

}  // namespace zephra::app
