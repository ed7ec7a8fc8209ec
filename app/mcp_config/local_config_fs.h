#pragma once
#include <functional>

#include "app/mcp_config/config_fs.h"

namespace zephra::app::mcp {

// ConfigFs on the local file system. Every replacement goes through a temporary file in the
// same folder that is flushed to disk before it is renamed over the target.
class LocalConfigFs final : public ConfigFs {
public:
    bool exists(const std::string& path) override;
    std::string readText(const std::string& path, FileStamp* stamp = nullptr) override;
    void replaceText(const std::string& path, std::string_view text, mode_t newFileMode,
                     const FileExpectation* expected = nullptr) override;
    void replaceTextWithMode(const std::string& path, std::string_view text, mode_t mode) override;
    void createDirectories(const std::string& path) override;

    // Fault injection for tests: runs with the replaced file's path after the new content
    // is on disk and before the check and the rename, where another program's write is
    // the hardest to notice.
    std::function<void(const std::string& path)> beforeRename;

private:
    void replace(const std::string& path, std::string_view text, mode_t mode, bool forceMode,
                 const FileExpectation* expected);
};

}  // namespace zephra::app::mcp
