#pragma once
#include "app/mcp_config/config_fs.h"

namespace zephra::app::mcp {

// ConfigFs on the local file system. Every replacement goes through a temporary file in the
// same folder that is flushed to disk before it is renamed over the target.
class LocalConfigFs final : public ConfigFs {
public:
    bool exists(const std::string& path) override;
    std::string readText(const std::string& path) override;
    void replaceText(const std::string& path, std::string_view text, mode_t newFileMode) override;
    void createDirectories(const std::string& path) override;
};

}  // namespace zephra::app::mcp
