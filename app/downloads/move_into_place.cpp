/*
 * Moves a finished partial file to a free final name without replacing anything, trying at most
 * 100 names. Each attempt renames without replacing; where the file system rejects that flag, it
 * hard-links the new name and then unlinks the partial one. Any error other than a name clash
 * stops at once and leaves the file at its partial name.
 */
#include "app/downloads/move_into_place.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "app/downloads/download_name.h"

namespace zephra::app {
namespace {

constexpr int attemptsAtFreeNames = 100;

// The answers of a file system that cannot rename without replacing.
bool noReplaceUnsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

}  // namespace

int renameNoReplace(const char* from, const char* to) { return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE); }

MovedIntoPlace moveIntoPlace(const std::string& partial, const std::string& wanted,
                             const std::function<bool(const std::string& path)>& taken, const RenameNoReplace& rename) {
    const auto slash = wanted.rfind('/');
    const std::string folder = wanted.substr(0, slash);
    const std::string name = wanted.substr(slash + 1);
    std::string target = wanted;
    for (int attempt = 0; attempt < attemptsAtFreeNames; ++attempt) {
        // The errno is captured straight away, before any later call can overwrite it.
        int error = rename(partial.c_str(), target.c_str()) == 0 ? 0 : errno;
        if (error == 0) return {target, 0};
        if (noReplaceUnsupported(error)) {
            error = ::link(partial.c_str(), target.c_str()) == 0 ? 0 : errno;
            if (error == 0) {
                // Both names are the whole file now; a partial name left behind is only clutter.
                ::unlink(partial.c_str());
                return {target, 0};
            }
        }
        // Only EEXIST moves on: the next name comes from `freeDownloadPath`, skipping what `taken`
        // claims.
        if (error != EEXIST) return {std::nullopt, error};
        target = freeDownloadPath(folder, name, taken);
    }
    // After 100 clashes the file stays at `partial`, reported as EEXIST.
    return {std::nullopt, EEXIST};
}

}  // namespace zephra::app
