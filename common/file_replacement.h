#pragma once
// The steps of replacing a file whole, shared by the writers of the preference store and of
// the MCP clients' files: a new temporary file beside the target that nobody can have
// prepared (created exclusively, never through a link), its text written out, and the
// folder synced once the temporary file has been renamed over the target. Header-only and
// plain POSIX, so plug-ins and the application include it without linking each other.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <string_view>

namespace zephra::common {

// A file at `path` that this call created: an existing file, or a link at `path` (even
// one that points nowhere), fails with EEXIST instead of being written through. -1 and
// errno on failure.
inline int createNewFile(const std::string& path, mode_t mode) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

// createNewFile at "<target>.tmp-<random>", mode 0600, another name while one is taken; the
// name goes to `temporary`.
inline int createTemporaryBeside(const std::string& target, std::string& temporary) {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target + ".tmp-";
        for (int i = 0; i < 10; ++i) temporary += letters[pick(random)];
        const int fd = createNewFile(temporary, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// 0 or the errno of the write that failed.
inline int writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Makes a rename in `folder` durable; a folder that cannot be synced is no reason to fail.
inline void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace zephra::common
