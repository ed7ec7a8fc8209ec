#pragma once
// The file operations the config writer needs, behind a seam with one local implementation.
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace zephra::app::mcp {

// A file or folder that could not be read, decoded or written; the message names the path
// and the cause.
class ConfigFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ConfigFs {
public:
    virtual ~ConfigFs() = default;

    // True when a file or a folder exists at the path (symbolic links followed).
    virtual bool exists(const std::string& path) = 0;

    // The whole file, which must be valid UTF-8. Throws ConfigFileError.
    virtual std::string readText(const std::string& path) = 0;

    // Replaces the file's content atomically: readers see the old or the new content, never
    // a mix. An existing file keeps its permission bits; a new one gets newFileMode. A
    // symbolic link stays and the file it points to is replaced. Throws ConfigFileError.
    virtual void replaceText(const std::string& path, std::string_view text, mode_t newFileMode) = 0;

    // Creates the folder and every missing parent. Throws ConfigFileError.
    virtual void createDirectories(const std::string& path) = 0;
};

}  // namespace zephra::app::mcp
