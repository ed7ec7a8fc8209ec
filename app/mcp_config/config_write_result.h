#pragma once
#include <optional>
#include <string>

namespace zephra::app::mcp {

enum class ConfigWriteStatus { written, noChange, needsConfirmation };

struct ConfigWriteResult {
    ConfigWriteStatus status = ConfigWriteStatus::noChange;
    std::string path;                       // the target's file
    std::string name;                       // the target's display name
    std::optional<std::string> backupPath;  // only when written and a backup copy was made

    friend bool operator==(const ConfigWriteResult&, const ConfigWriteResult&) = default;
};

}  // namespace zephra::app::mcp
