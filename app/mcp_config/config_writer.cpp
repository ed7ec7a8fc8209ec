#include "app/mcp_config/config_writer.h"

#include "app/mcp_config/encode_config.h"
#include "app/mcp_config/json_tape.h"
#include "app/mcp_config/non_standard_json.h"
#include "app/mcp_config/zephra_entry_fields.h"

namespace zephra::app::mcp {
namespace {

using Kind = JsonTape::Kind;

// The files may hold credentials of every configured server.
constexpr mode_t ownerOnly = 0600;

ConfigWriteResult resultFor(const ConfigTarget& target, ConfigWriteStatus status) {
    return {status, target.path, target.name, std::nullopt};
}

// The document's "mcpServers" when it is an object.
std::optional<ConfigObject> mcpServers(const ConfigDocument& document) {
    const ConfigMember* member = document.find("mcpServers");
    if (!member) return std::nullopt;
    if (const auto* kept = std::get_if<TapeValue>(&member->value.value)) {
        if (kept->tape->kind(kept->index) == Kind::object) return ConfigObject::fromTape(kept->tape, kept->index);
    } else if (const auto* object = std::get_if<ConfigObject>(&member->value.value)) {
        return *object;
    }
    return std::nullopt;
}

}  // namespace

ConfigWriter::ConfigWriter(std::shared_ptr<ConfigFs> fs) : fs_(std::move(fs)) {}

McpEntryStatus ConfigWriter::readZephraStatus(const ConfigTarget& target, std::string_view expectedUrl) const {
    try {
        if (!fs_->exists(target.path)) return {};
        const auto tape = JsonTape::parse(fs_->readText(target.path), JsonTape::Syntax::strict);
        if (!tape || tape->kind(JsonTape::root) != Kind::object) return {};
        const auto servers = tape->find(JsonTape::root, "mcpServers");
        if (!servers || tape->kind(*servers) != Kind::object) return {};
        const auto entry = tape->find(*servers, "zephra");
        if (!entry || tape->kind(*entry) != Kind::object) return {};

        McpEntryStatus status;
        status.installed = true;
        const auto url = entryUrl(*tape, *entry);
        status.urlMatches = url && *url == expectedUrl;
        if (const auto token = entryToken(*tape, *entry)) status.tokenPrefix = tokenPrefix(*token);
        return status;
    } catch (...) {
        return {};
    }
}

ConfigWriteResult ConfigWriter::writeZephraEntry(const ConfigTarget& target, bool force, const std::string& url,
                                                 const std::string& token) {
    return change(target, force, [&](LoadedConfig& loaded) -> std::optional<ConfigWriteStatus> {
        // Any other "mcpServers" value is replaced.
        auto existing = mcpServers(loaded.document);
        if (!existing && loaded.document.find("mcpServers") && loaded.discards.empty()) {
            loaded.discards = "its \"mcpServers\" value, which is not an object";
        }
        ConfigObject servers = existing.value_or(ConfigObject{});
        servers.set("zephra", {target.buildEntry(token, url)});
        loaded.document.set("mcpServers", {std::move(servers)});
        return std::nullopt;
    });
}

ConfigWriteResult ConfigWriter::removeZephraEntry(const ConfigTarget& target, bool force) {
    return change(target, force, [](LoadedConfig& loaded) -> std::optional<ConfigWriteStatus> {
        auto servers = mcpServers(loaded.document);
        if (!servers || !servers->erase("zephra")) return ConfigWriteStatus::noChange;
        loaded.document.set("mcpServers", {std::move(*servers)});
        return std::nullopt;
    });
}

ConfigWriteResult ConfigWriter::change(const ConfigTarget& target, bool force, const Edit& edit) {
    for (int attempt = 1;; ++attempt) {
        LoadedConfig loaded = load(target, force);
        if (loaded.needsConfirmation) return resultFor(target, ConfigWriteStatus::needsConfirmation);
        if (const auto unchanged = edit(loaded)) return resultFor(target, *unchanged);
        try {
            return commit(target, loaded);
        } catch (const ConfigFileChanged& changed) {
            // Once more from what the other program wrote; a client that keeps writing wins.
            if (attempt == 2) {
                throw ConfigFileError(std::string(changed.what()) + ", twice in a row; its changes were kept and " +
                                      target.name + " was not updated, try again");
            }
        }
    }
}

ConfigWriter::LoadedConfig ConfigWriter::load(const ConfigTarget& target, bool force) const {
    LoadedConfig loaded;
    if (!fs_->exists(target.path)) return loaded;
    // A file that cannot be read is never replaced: this throws before anything is written.
    loaded.text = fs_->readText(target.path, &loaded.stamp);

    std::optional<JsonTape> tape;
    try {
        tape = JsonTape::parse(*loaded.text, JsonTape::Syntax::strict);
        if (!tape && !force && isNonStandardJson(*loaded.text)) {
            loaded.needsConfirmation = true;
            return loaded;
        }
        // Confirmed: comments and trailing commas are dropped, every member is kept.
        if (!tape && force) {
            tape = JsonTape::parse(*loaded.text, JsonTape::Syntax::lenient);
            if (tape) loaded.discards = "its comments or trailing commas";
        }
    } catch (const JsonNumberOutOfRange& error) {
        // Valid JSON that cannot be carried over is left alone rather than replaced.
        throw ConfigFileError("cannot change " + target.path + ": " + error.what());
    }

    if (tape && tape->kind(JsonTape::root) == Kind::object) {
        const auto shared = std::make_shared<const JsonTape>(std::move(*tape));
        loaded.document = ConfigObject::fromTape(shared, JsonTape::root);
    } else {
        loaded.discards = "its content, which is not a JSON object";
    }
    return loaded;
}

ConfigWriteResult ConfigWriter::commit(const ConfigTarget& target, const LoadedConfig& loaded) {
    auto result = resultFor(target, ConfigWriteStatus::written);
    if (loaded.text) result.backupPath = backup(target.path, loaded);
    ensureDir(target.dir);
    const FileExpectation expected{loaded.text.has_value(), loaded.stamp, loaded.text ? *loaded.text : std::string_view()};
    fs_->replaceText(target.path, encodeConfig(loaded.document), ownerOnly, &expected);
    return result;
}

std::optional<std::string> ConfigWriter::backup(const std::string& path, const LoadedConfig& loaded) {
    const std::string backupPath = path + ".bak";
    try {
        // The copy holds the same credentials: never more readable than the file, and never
        // left with the mode of an older copy.
        fs_->replaceTextWithMode(backupPath, *loaded.text, loaded.stamp.mode & ownerOnly);
        return backupPath;
    } catch (const std::exception& error) {
        // Without the copy, what the new content leaves out would be lost.
        if (!loaded.discards.empty()) {
            throw ConfigFileError("not replacing " + path + ": " + loaded.discards +
                                  " would be lost and no backup of it could be made (" + error.what() + ")");
        }
        return std::nullopt;
    }
}

void ConfigWriter::ensureDir(const std::string& dir) {
    if (!dir.empty() && !fs_->exists(dir)) fs_->createDirectories(dir);
}

}  // namespace zephra::app::mcp
