/*
 * Makes the updater's download folder and checks it and its files against this process's effective
 * user id.
 */
#include "plugins/updater/private_folder.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephra::plugins::updater {

std::optional<std::string> makePrivateFolder(const std::string& path) {
    const std::string refused = "The update folder " + path + " is not a private folder of this user.";
    // The result is ignored: whether the folder exists and fits is decided by the open and fstat
    // below, which also cover a folder that already existed.
    g_mkdir_with_parents(path.c_str(), 0700);
    // Checked and narrowed through one descriptor, so a link put in its place meanwhile
    // is not followed.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return refused;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0 && info.st_uid == geteuid();
    // Only the permission bits are compared, so a 0755 folder of this user is narrowed to 0700; a
    // folder owned by anyone else is left unchanged and refused.
    if (ok && (info.st_mode & 07777) != 0700) ok = fchmod(fd, 0700) == 0;
    close(fd);
    if (!ok) return refused;
    return std::nullopt;
}

bool isPrivateFile(const std::string& path) {
    GStatBuf info{};
    // lstat examines a symbolic link itself, so a link at path fails S_ISREG.
    return g_lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace zephra::plugins::updater
