#include "app/mcp_config/local_config_fs.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "common/file_replacement.h"

namespace zephra::app::mcp {
namespace {

// Offsets into a file are kept in 32 bits further on.
constexpr std::size_t largestReadableFile = std::numeric_limits<std::int32_t>::max();

ConfigFileError failure(std::string_view action, const std::string& path, int error) {
    return ConfigFileError(std::string(action) + " " + path + ": " + std::strerror(error));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// g_utf8_validate refuses NUL bytes, which are valid UTF-8 (and make the file not JSON rather
// than undecodable). Multi-byte sequences consist of bytes of 0x80 and above only, so each
// maximal run of those must be whole characters on its own and is validated alone.
bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        while (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        while (i < size && bytes[i] < 0x80) ++i;
        const std::size_t run = i;
        while (i < size && bytes[i] >= 0x80) ++i;
        if (i > run && !g_utf8_validate_len(reinterpret_cast<const gchar*>(bytes + run), i - run, nullptr)) {
            return false;
        }
    }
    return true;
}

std::string parentFolder(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a write through this path lands in: symbolic links followed to their end, even
// when the end does not exist yet.
std::string finalTarget(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
        std::string link(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 256) + 1, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0) throw failure("cannot write", path, errno);
        if (static_cast<std::size_t>(length) >= link.size()) throw failure("cannot write", path, ENAMETOOLONG);
        link.resize(static_cast<std::size_t>(length));
        current = link.starts_with('/') ? link : parentFolder(current) + "/" + link;
    }
    throw failure("cannot write", path, ELOOP);
}

// Gives the temporary file the target's owner and mode, fills it and flushes it to disk.
// Answers 0 or the errno of the step that failed.
int fillTemporary(FileDescriptor& fd, const std::string& target, std::string_view text, mode_t newFileMode,
                  bool forceMode) {
    mode_t mode = newFileMode;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        // Only a privileged process can give the file away; others keep their own ownership.
        if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
            [[maybe_unused]] const int ignored = ::fchown(fd.get(), existing.st_uid, existing.st_gid);
        }
        if (!forceMode) mode = existing.st_mode & 07777;
    }
    if (::fchmod(fd.get(), mode) != 0) return errno;
    if (const int error = common::writeAll(fd.get(), text)) return error;
    if (::fsync(fd.get()) != 0) return errno;
    if (::close(fd.release()) != 0) return errno;
    return 0;
}

FileStamp stampOf(const struct stat& status) {
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_mode & 07777};
}

bool sameStamp(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec;
}

}  // namespace

bool LocalConfigFs::exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

std::string LocalConfigFs::readText(const std::string& path, FileStamp* stamp) {
    // Non-blocking so that a FIFO at the path cannot hang the UI thread.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) throw failure("cannot read", path, errno);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) throw failure("cannot read", path, errno);
    if (S_ISDIR(status.st_mode)) throw failure("cannot read", path, EISDIR);
    if (!S_ISREG(status.st_mode)) throw ConfigFileError("cannot read " + path + ": not a regular file");
    if (stamp) *stamp = stampOf(status);

    const auto tooLarge = [&] { return ConfigFileError("cannot read " + path + ": the file is too large"); };
    if (static_cast<std::size_t>(status.st_size) > largestReadableFile) throw tooLarge();
    // One byte more than the size, so that the end is seen without growing the string.
    std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t filled = 0;
    while (true) {
        if (filled == text.size()) text.resize(text.size() * 2);
        const ssize_t count = ::read(fd.get(), text.data() + filled, text.size() - filled);
        if (count < 0) {
            if (errno == EINTR) continue;
            throw failure("cannot read", path, errno);
        }
        if (count == 0) break;
        filled += static_cast<std::size_t>(count);
        if (filled > largestReadableFile) throw tooLarge();
    }
    text.resize(filled);
    if (!isValidUtf8(text)) throw ConfigFileError("cannot read " + path + ": the file is not valid UTF-8");
    return text;
}

void LocalConfigFs::replaceText(const std::string& path, std::string_view text, mode_t newFileMode,
                                const FileExpectation* expected) {
    replace(path, text, newFileMode, false, expected);
}

void LocalConfigFs::replaceTextWithMode(const std::string& path, std::string_view text, mode_t mode) {
    replace(path, text, mode, true, nullptr);
}

void LocalConfigFs::replace(const std::string& path, std::string_view text, mode_t mode, bool forceMode,
                            const FileExpectation* expected) {
    const std::string target = finalTarget(path);
    const std::string folder = parentFolder(target);
    std::string temporary;
    FileDescriptor fd(common::createTemporaryBeside(target, temporary));
    if (fd.get() < 0) throw failure("cannot write", path, errno);
    int error = fillTemporary(fd, target, text, mode, forceMode);
    if (error == 0 && beforeRename) beforeRename(path);
    // The clients write their files while they run: a write of theirs since our read must
    // not be renamed over. The stamp catches replacements; the text, writes in place within
    // the file system's timestamp granularity.
    if (error == 0 && expected) {
        struct stat now {};
        const bool exists = ::stat(target.c_str(), &now) == 0;
        bool same = exists == expected->exists;
        if (same && exists) same = sameStamp(stampOf(now), expected->stamp);
        if (same && exists) {
            try {
                same = readText(target) == expected->text;
            } catch (const ConfigFileError&) {
                same = false;
            }
        }
        if (!same) {
            ::unlink(temporary.c_str());
            throw ConfigFileChanged(path + " was changed by another program while it was being written");
        }
    }
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        throw failure("cannot write", path, error);
    }
    common::syncFolder(folder);
}

void LocalConfigFs::createDirectories(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) throw ConfigFileError("cannot create folder " + path + ": " + error.message());
}

}  // namespace zephra::app::mcp
