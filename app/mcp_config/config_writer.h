#pragma once
// Reads, writes and removes the "zephra" entry in one MCP client's configuration file.
// Every change rewrites the whole file after copying it to "<file>.bak".
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/mcp_config/config_document.h"
#include "app/mcp_config/config_fs.h"
#include "app/mcp_config/config_targets.h"
#include "app/mcp_config/config_write_result.h"
#include "app/mcp_config/mcp_entry_status.h"

namespace zephra::app::mcp {

class ConfigWriter {
public:
    explicit ConfigWriter(std::shared_ptr<ConfigFs> fs);

    // Never throws: a file that is missing, unreadable or not a JSON object reads as not
    // installed.
    McpEntryStatus readZephraStatus(const ConfigTarget& target, std::string_view expectedUrl) const;

    // Answers written or needsConfirmation (the file holds comments or trailing commas and
    // force is false). When another program changes the file before ours replaces it, the
    // change starts over once from that program's content; a second such change throws
    // ConfigFileError and leaves that program's write in place. Throws ConfigFileError when the file exists but cannot be read, when
    // its content is not a JSON object and cannot be backed up, or when the folder or the
    // file cannot be written; the file is then as it was.
    ConfigWriteResult writeZephraEntry(const ConfigTarget& target, bool force, const std::string& url,
                                       const std::string& token);

    // Answers written, noChange (no entry) or needsConfirmation; throws like the write.
    ConfigWriteResult removeZephraEntry(const ConfigTarget& target, bool force);

private:
    struct LoadedConfig {
        std::optional<std::string> text;  // the file as read; absent when there is none
        FileStamp stamp;                  // the file as read, when there is one
        bool needsConfirmation = false;
        // What of the file the new content leaves out (its comments, a value that is taken
        // over); empty when everything is carried over. Such a file needs its backup.
        std::string discards;
        ConfigDocument document;
    };

    // What an operation does to the loaded file: the status when it writes nothing.
    using Edit = std::function<std::optional<ConfigWriteStatus>(LoadedConfig& loaded)>;
    ConfigWriteResult change(const ConfigTarget& target, bool force, const Edit& edit);
    LoadedConfig load(const ConfigTarget& target, bool force) const;
    ConfigWriteResult commit(const ConfigTarget& target, const LoadedConfig& loaded);
    std::optional<std::string> backup(const std::string& path, const LoadedConfig& loaded);
    void ensureDir(const std::string& dir);

    std::shared_ptr<ConfigFs> fs_;
};

}  // namespace zephra::app::mcp
