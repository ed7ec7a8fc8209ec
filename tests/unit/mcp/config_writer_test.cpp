// Writing, removing and reading the "zephra" entry in real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/mcp_config/config_writer.h"
#include "app/mcp_config/local_config_fs.h"
#include "temp_folder.h"

namespace zephra::app::mcp {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

const std::string url = "https://app.zephra.ai/mcp";
const std::string token = "tok-123";

// The Claude Code entry as a member of "mcpServers", without the separator after it.
const std::string zephraMember = R"(    "zephra": {
      "type": "http",
      "url": "https://app.zephra.ai/mcp",
      "headers": {
        "Authorization": "Bearer tok-123"
      }
    })";
const std::string onlyZephra = "{\n  \"mcpServers\": {\n" + zephraMember + "\n  }\n}\n";

class ConfigWriterTest : public ::testing::Test {
protected:
    TempFolder folder;
    ConfigTarget target = getConfigTargets(ConfigEnv::fromLinuxVariables({{"HOME", folder / "home"}})).claudeCode;
    ConfigWriter writer{std::make_shared<LocalConfigFs>()};

    void expectBackup(const ConfigWriteResult& result, const std::optional<std::string>& before) {
        const bool backedUp = result.status == ConfigWriteStatus::written && before;
        EXPECT_EQ(result.backupPath, backedUp ? std::optional(target.path + ".bak") : std::nullopt);
        EXPECT_EQ(readFile(target.path + ".bak"), backedUp ? before : std::nullopt);
    }
};

struct ChangeCase {
    const char* name;
    std::optional<std::string> before;  // absent: no file
    bool force;
    ConfigWriteStatus status;
    std::optional<std::string> after;  // absent: as before
};

TEST_F(ConfigWriterTest, WriteEntry) {
    const ChangeCase cases[] = {
        {"no file: folder and file created", std::nullopt, false, ConfigWriteStatus::written, onlyZephra},
        {"other servers and settings kept in order, zephra last",
         R"({"theme": "dark", "mcpServers": {"a": {"command": "x"}, "b": {"url": "y"}}, "projects": {"p": {"n": 1.5}}})",
         false, ConfigWriteStatus::written,
         "{\n  \"theme\": \"dark\",\n  \"mcpServers\": {\n    \"a\": {\n      \"command\": \"x\"\n    },\n"
         "    \"b\": {\n      \"url\": \"y\"\n    },\n" + zephraMember +
             "\n  },\n  \"projects\": {\n    \"p\": {\n      \"n\": 1.5\n    }\n  }\n}\n"},
        {"zephra replaced in place", R"({"mcpServers": {"a": 1, "zephra": {"old": true}, "b": 2}})", false,
         ConfigWriteStatus::written, "{\n  \"mcpServers\": {\n    \"a\": 1,\n" + zephraMember + ",\n    \"b\": 2\n  }\n}\n"},
        {"mcpServers list replaced in place", R"({"x": 1, "mcpServers": [1, 2], "y": 2})", false,
         ConfigWriteStatus::written, "{\n  \"x\": 1,\n  \"mcpServers\": {\n" + zephraMember + "\n  },\n  \"y\": 2\n}\n"},
        {"zephra text replaced", R"({"mcpServers": {"zephra": "text"}})", false, ConfigWriteStatus::written, onlyZephra},
        {"zephra list replaced", R"({"mcpServers": {"zephra": [1]}})", false, ConfigWriteStatus::written, onlyZephra},
        {"duplicate zephra members become one", R"({"mcpServers": {"zephra": 1, "a": 2, "zephra": 3}})", false,
         ConfigWriteStatus::written, "{\n  \"mcpServers\": {\n" + zephraMember + ",\n    \"a\": 2\n  }\n}\n"},
        {"line comment asks first", "{\n  // note\n  \"a\": 1\n}", false, ConfigWriteStatus::needsConfirmation,
         std::nullopt},
        {"block comment asks first", "/* note */ {\"a\": 1}", false, ConfigWriteStatus::needsConfirmation, std::nullopt},
        {"trailing comma in object asks first", "{\"a\": 1 ,\n}", false, ConfigWriteStatus::needsConfirmation,
         std::nullopt},
        {"trailing comma in list asks first", "{\"a\": [1,]}", false, ConfigWriteStatus::needsConfirmation,
         std::nullopt},
        {"comment markers and an escaped quote inside strings",
         R"({"u": "https://x//y", "q": "a\"//b /* c */"})", false, ConfigWriteStatus::written,
         "{\n  \"u\": \"https://x//y\",\n  \"q\": \"a\\\"//b /* c */\",\n  \"mcpServers\": {\n" + zephraMember +
             "\n  }\n}\n"},
        {"forced: comments and trailing commas dropped, members kept",
         "{\n  // settings\n  \"a\": \"x//y\", /* c */\n  \"mcpServers\": {\"k\": 1,},\n  \"z\": [1, 2,],\n}", true,
         ConfigWriteStatus::written,
         "{\n  \"a\": \"x//y\",\n  \"mcpServers\": {\n    \"k\": 1,\n" + zephraMember +
             "\n  },\n  \"z\": [\n    1,\n    2\n  ]\n}\n"},
        {"forced: broken even without comments", "// c\n{\"a\": ", true, ConfigWriteStatus::written, onlyZephra},
        {"broken JSON replaced, kept in the backup", "{\"a\": ", false, ConfigWriteStatus::written, onlyZephra},
        {"top-level list replaced", "[1, 2]", false, ConfigWriteStatus::written, onlyZephra},
        {"empty file replaced", "", false, ConfigWriteStatus::written, onlyZephra},
        {"text in every UTF-8 length kept", "{\"t\": \"a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\"}", false,
         ConfigWriteStatus::written,
         "{\n  \"t\": \"a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\",\n  \"mcpServers\": {\n" + zephraMember +
             "\n  }\n}\n"},
        {"byte-order mark dropped", "\xEF\xBB\xBF{\"a\": 1}", false, ConfigWriteStatus::written,
         "{\n  \"a\": 1,\n  \"mcpServers\": {\n" + zephraMember + "\n  }\n}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder / "home");
        if (c.before) writeFile(target.path, *c.before);

        const auto result = writer.writeZephraEntry(target, c.force, url, token);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.path, target.path);
        EXPECT_EQ(result.name, "Claude Code");
        EXPECT_EQ(readFile(target.path), c.after ? c.after : c.before);
        expectBackup(result, c.before);
    }
}

TEST_F(ConfigWriterTest, RemoveEntry) {
    const ChangeCase cases[] = {
        {"no file", std::nullopt, false, ConfigWriteStatus::noChange, std::nullopt},
        {"entry removed, the rest kept", R"({"mcpServers": {"a": 1, "zephra": {"url": "u"}, "b": 2}, "z": 0})", false,
         ConfigWriteStatus::written, "{\n  \"mcpServers\": {\n    \"a\": 1,\n    \"b\": 2\n  },\n  \"z\": 0\n}\n"},
        {"emptied mcpServers stays", R"({"mcpServers": {"zephra": {}}})", false, ConfigWriteStatus::written,
         "{\n  \"mcpServers\": {}\n}\n"},
        {"no entry", R"({"mcpServers": {"a": 1}})", false, ConfigWriteStatus::noChange, std::nullopt},
        {"no mcpServers", R"({"a": 1})", false, ConfigWriteStatus::noChange, std::nullopt},
        {"mcpServers list", R"({"mcpServers": ["zephra"]})", false, ConfigWriteStatus::noChange, std::nullopt},
        {"zephra text removed", R"({"mcpServers": {"zephra": "x"}})", false, ConfigWriteStatus::written,
         "{\n  \"mcpServers\": {}\n}\n"},
        {"every duplicate removed", R"({"mcpServers": {"zephra": 1, "a": 2, "zephra": 3}})", false,
         ConfigWriteStatus::written, "{\n  \"mcpServers\": {\n    \"a\": 2\n  }\n}\n"},
        {"comment asks first", "{\"mcpServers\": {\"zephra\": {}}} // c", false, ConfigWriteStatus::needsConfirmation,
         std::nullopt},
        {"trailing comma asks first", "{\"mcpServers\": {\"zephra\": {},}}", false,
         ConfigWriteStatus::needsConfirmation, std::nullopt},
        {"forced: entry removed, other members kept",
         "{\n  // c\n  \"a\": 1,\n  \"mcpServers\": {\"zephra\": {}, \"k\": \"//\",},\n}", true,
         ConfigWriteStatus::written, "{\n  \"a\": 1,\n  \"mcpServers\": {\n    \"k\": \"//\"\n  }\n}\n"},
        {"forced: no entry", "{\"a\": 1, /* c */}", true, ConfigWriteStatus::noChange, std::nullopt},
        {"broken JSON left alone", "{\"mcpServers\": {\"zephra\": ", false, ConfigWriteStatus::noChange, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder / "home");
        if (c.before) writeFile(target.path, *c.before);

        const auto result = writer.removeZephraEntry(target, c.force);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.path, target.path);
        EXPECT_EQ(readFile(target.path), c.after ? c.after : c.before);
        expectBackup(result, c.before);
    }
}

TEST_F(ConfigWriterTest, WritingAgainReplacesTheEntryAndTheBackup) {
    writeFile(target.path, R"({"mcpServers": {"a": 1}})");
    writer.writeZephraEntry(target, false, url, "first");
    const std::string afterFirst = *readFile(target.path);
    const auto result = writer.writeZephraEntry(target, false, url, token);
    EXPECT_EQ(readFile(target.path), "{\n  \"mcpServers\": {\n    \"a\": 1,\n" + zephraMember + "\n  }\n}\n");
    EXPECT_EQ(readFile(*result.backupPath), afterFirst);
}

TEST_F(ConfigWriterTest, ReadStatus) {
    const std::string token40 = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    const auto withEntry = [](const std::string& entry) { return R"({"mcpServers": {"zephra": )" + entry + "}}"; };
    const std::string codeEntry =
        R"({"type": "http", "url": "https://app.zephra.ai/mcp", "headers": {"Authorization": "Bearer )" + token40 +
        "\"}}";
    struct Case {
        const char* name;
        std::optional<std::string> file;
        McpEntryStatus expected;
    } cases[] = {
        {"no file", std::nullopt, {}},
        {"Claude Code entry", withEntry(codeEntry), {true, true, "abcdefghijkl"}},
        {"Claude Desktop entry",
         withEntry(R"({"command": "npx", "args": ["-y", "mcp-remote", "https://app.zephra.ai/mcp", "--header", )"
                   R"("Authorization:Bearer )" + token40 + "\"]}"),
         {true, true, "abcdefghijkl"}},
        {"short token whole", withEntry(R"({"url": "https://app.zephra.ai/mcp", "headers": {"Authorization": "Bearer short"}})"),
         {true, true, "short"}},
        {"twelve characters whole", withEntry(R"({"headers": {"Authorization": "Bearer 123456789012"}})"),
         {true, false, "123456789012"}},
        {"no token", withEntry(R"({"url": "https://app.zephra.ai/mcp"})"), {true, true, std::nullopt}},
        {"white space around the token", withEntry(R"({"headers": {"Authorization": "Bearer \t  tok  "}})"),
         {true, false, "tok"}},
        {"lower-case bearer", withEntry(R"({"headers": {"Authorization": "bearer tok"}})"), {true, false, std::nullopt}},
        {"header name is exact", withEntry(R"({"headers": {"authorization": "Bearer tok"}})"),
         {true, false, std::nullopt}},
        {"argument with a space after the colon", withEntry(R"({"args": ["Authorization: Bearer tok"]})"),
         {true, false, "tok"}},
        {"token holding colons", withEntry(R"({"args": ["Authorization:Bearer ab:cd:ef"]})"), {true, false, "ab:cd:ef"}},
        {"argument without a header name", withEntry(R"({"args": ["Bearer tok"]})"), {true, false, std::nullopt}},
        {"empty header, token from the arguments",
         withEntry(R"({"headers": {"Authorization": "Bearer "}, "args": ["x", "Authorization:Bearer argtok"]})"),
         {true, false, "argtok"}},
        {"URL with a trailing slash", withEntry(R"({"url": "https://app.zephra.ai/mcp/"})"), {true, false, std::nullopt}},
        {"URL in other letter case", withEntry(R"({"url": "https://APP.zephra.ai/mcp"})"), {true, false, std::nullopt}},
        {"empty url, URL from the arguments",
         withEntry(R"({"url": "", "args": ["x", "HTTPS://upper", "https://app.zephra.ai/mcp"]})"),
         {true, true, std::nullopt}},
        {"a package named http… is no URL",
         withEntry(R"({"args": ["-y", "http-mcp-bridge", "httpx:x", "https://app.zephra.ai/mcp"]})"),
         {true, true, std::nullopt}},
        {"url not text, URL from the arguments", withEntry(R"({"url": 5, "args": ["https://app.zephra.ai/mcp"]})"),
         {true, true, std::nullopt}},
        {"zephra text", withEntry(R"("https://app.zephra.ai/mcp")"), {}},
        {"zephra list", withEntry(R"(["https://app.zephra.ai/mcp"])"), {}},
        {"mcpServers list", R"({"mcpServers": [{"zephra": {}}]})", {}},
        {"comments are not JSON", withEntry(codeEntry) + " // note", {}},
        {"not JSON", "{\"mcpServers\": ", {}},
        {"the last duplicate mcpServers counts", R"({"mcpServers": {"zephra": {}}, "mcpServers": {}})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder / "home");
        if (c.file) writeFile(target.path, *c.file);
        EXPECT_EQ(writer.readZephraStatus(target, url), c.expected);
    }
}

}  // namespace
}  // namespace zephra::app::mcp
