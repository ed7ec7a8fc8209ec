#pragma once
// The file operations the config writer needs, behind a seam with one local implementation.
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <ctime>

namespace zephra::app::mcp {

// A file or folder that could not be read, decoded or written; the message names the path
// and the cause.
class ConfigFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Another program changed the file between its read and the replacement; nothing was
// written over that change.
class ConfigFileChanged : public ConfigFileError {
public:
    using ConfigFileError::ConfigFileError;
};

// Which file a read saw, to tell later whether it is still the same one.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    mode_t mode = 0;  // permission bits
};

// What a replacement expects to find at the path just before it takes effect: no file, or
// the file a read saw (`stamp` and its `text`).
struct FileExpectation {
    bool exists = false;
    FileStamp stamp;
    std::string_view text;
};

class ConfigFs {
public:
    virtual ~ConfigFs() = default;

    // True when a file or a folder exists at the path (symbolic links followed).
    virtual bool exists(const std::string& path) = 0;

    // The whole file, which must be valid UTF-8; `stamp`, when given, receives the file's
    // identity as it was read. Throws ConfigFileError.
    virtual std::string readText(const std::string& path, FileStamp* stamp = nullptr) = 0;

    // Replaces the file's content atomically: readers see the old or the new content, never
    // a mix. An existing file keeps its permission bits; a new one gets newFileMode. A
    // symbolic link stays and the file it points to is replaced. Throws ConfigFileError.
    // With `expected`, the file must still be as expected just before it is replaced, else
    // nothing is replaced and ConfigFileChanged is thrown.
    virtual void replaceText(const std::string& path, std::string_view text, mode_t newFileMode,
                             const FileExpectation* expected = nullptr) = 0;

    // Replaces the file with one that has exactly `mode`, whatever the old file had.
    virtual void replaceTextWithMode(const std::string& path, std::string_view text, mode_t mode) = 0;

    // Creates the folder and every missing parent. Throws ConfigFileError.
    virtual void createDirectories(const std::string& path) = 0;
};

}  // namespace zephra::app::mcp
