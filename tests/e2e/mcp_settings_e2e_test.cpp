// The dev server's settings page installs and removes the MCP entry of both clients in the
// real program, with real config files in the throwaway profile.
#include "tests/e2e/program_fixture.h"

#include <chrono>
#include <map>

#include <X11/keysym.h>

#include "tests/support/program_window.h"

namespace zephra::testing {
namespace {

const std::string token = "zt_e2e_4f9c2a7b1d8e6035";
// The installer reports the first 12 characters of the token.
const std::string tokenPrefix = token.substr(0, 12);

std::optional<std::string> readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Member order in the files is the writer's business; compare the values only.
nlohmann::json parsed(const std::optional<std::string>& text) {
    return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
}

std::string settingsPath(const std::string& steps) {
    return "/settings/integrations?token=" + token + "&steps=" + steps + "#desktop-mcp";
}

devserver::ResultsLog::Match stepOf(const std::string& step) {
    return [step](const Json& r) {
        return r.value("page", "") == "integrations" && r.value("step", "") == step && r.contains("clients");
    };
}

bool stepsDone(const Json& r) { return r.value("page", "") == "integrations" && r.value("done", false); }

bool confirming(const Json& r) { return r.value("page", "") == "integrations" && r.contains("confirming"); }

Json clientIn(const Json& stepResult, const std::string& target) {
    for (const auto& client : stepResult["clients"]) {
        if (client.value("target", "") == target) return client;
    }
    return Json();
}

// Listens to the results for the length of a scope; the listener runs before the page gets
// its answer, so the page is still waiting there.
class ResultsListener {
public:
    ResultsListener(devserver::ResultsLog& log, devserver::ResultsLog::Listener listener)
        : log_(log), id_(log.addListener(std::move(listener))) {}
    ~ResultsListener() { log_.removeListener(id_); }
    ResultsListener(const ResultsListener&) = delete;
    ResultsListener& operator=(const ResultsListener&) = delete;

private:
    devserver::ResultsLog& log_;
    int id_;
};

struct McpSettingsTest : ProgramTest {
    fs::path claudeCodeFile() const { return profile.root() + "/home/.claude.json"; }
    fs::path claudeDesktopFile() const { return profile.root() + "/config/Claude/claude_desktop_config.json"; }
    std::string mcpUrl() const { return base() + "/mcp"; }

    struct Client {
        std::string target, name;
        fs::path file;
        nlohmann::json entry;  // what the installer writes for this client
    };

    std::vector<Client> bothClients() const {
        return {
            {"claude-code", "Claude Code", claudeCodeFile(),
             {{"type", "http"}, {"url", mcpUrl()}, {"headers", {{"Authorization", "Bearer " + token}}}}},
            {"claude-desktop", "Claude Desktop", claudeDesktopFile(),
             {{"command", "npx"},
              {"args", {"-y", "mcp-remote", mcpUrl(), "--header", "Authorization:Bearer " + token}}}},
        };
    }
};

TEST_F(McpSettingsTest, SettingsPageInstallsAndRemovesMcpForBothClients) {
    const auto clients = bothClients();
    // What the files hold while the page reports its install step.
    std::map<std::string, std::optional<std::string>> installedText;
    std::map<std::string, fs::perms> installedPerms;
    ResultsListener snapshot(server.results(), [&](const Json& r) {
        if (!stepOf("install")(r)) return;
        for (const auto& c : clients) {
            installedText[c.target] = readText(c.file);
            installedPerms[c.target] = fs::status(c.file).permissions();
        }
    });

    seedBaseUrl(baseVia(server, settingsPath("install,remove")));
    startClient();
    ASSERT_TRUE(awaitResult(server, stepsDone)) << "the page did not finish its steps";
    const auto install = awaitResult(server, stepOf("install"));
    const auto remove = awaitResult(server, stepOf("remove"));
    ASSERT_TRUE(install && remove);
    // The base URL's home page went on to the settings page with its query and fragment.
    EXPECT_TRUE(logHas("[wv] loadStop: " + base() + settingsPath("install,remove") + "\n"));
    for (const auto& r : server.results().entries()) EXPECT_FALSE(confirming(r)) << "fresh files need no confirmation";

    for (const auto& c : clients) {
        SCOPED_TRACE(c.target);
        const std::string path = c.file.string();

        const Json afterInstall = clientIn(*install, c.target);
        EXPECT_EQ(afterInstall.value("label", ""), "Connected") << afterInstall.dump();
        EXPECT_EQ(afterInstall.value("detail", ""), "Installed for " + c.name + " in " + path + ".");
        EXPECT_EQ(afterInstall["answer"], Json({{"ok", true}, {"name", c.name}, {"path", path}}));
        const Json& installedStatus = afterInstall["statusAnswer"];
        EXPECT_EQ(installedStatus.value("ok", false), true) << installedStatus.dump();
        EXPECT_EQ(installedStatus.value("installed", false), true);
        EXPECT_EQ(installedStatus.value("urlMatches", false), true);
        EXPECT_EQ(installedStatus.value("tokenPrefix", Json()), tokenPrefix);

        const auto written = parsed(installedText[c.target]);
        ASSERT_TRUE(written.is_object()) << "no JSON object in " << path;
        EXPECT_EQ(written["mcpServers"]["zephra"], c.entry) << written.dump();
        // The file holds a credential.
        EXPECT_EQ(installedPerms[c.target] & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

        const Json afterRemove = clientIn(*remove, c.target);
        EXPECT_EQ(afterRemove.value("label", ""), "Not installed") << afterRemove.dump();
        EXPECT_EQ(afterRemove.value("detail", ""), "Removed from " + path + " (backup: " + path + ".bak).");
        EXPECT_EQ(afterRemove["answer"], Json({{"ok", true},
                                               {"name", c.name},
                                               {"path", path},
                                               {"removed", true},
                                               {"backupPath", path + ".bak"}}));
        EXPECT_EQ(afterRemove["statusAnswer"],
                  Json({{"ok", true}, {"installed", false}, {"urlMatches", false}, {"tokenPrefix", nullptr}}));

        const auto left = parsed(readText(c.file));
        ASSERT_TRUE(left.is_object()) << "no JSON object left in " << path;
        EXPECT_FALSE(left.contains("mcpServers") && left["mcpServers"].contains("zephra")) << left.dump();
        EXPECT_EQ(readText(path + ".bak"), installedText[c.target]) << "the backup is not the file before removal";
    }
}

// A Claude Code file with comments needs the user's word, which the page asks for with
// confirm(): the window's own dialog, which holds the page until a person answers it.
TEST_F(McpSettingsTest, SettingsPageAsksBeforeRewritingAClaudeCodeFileWithComments) {
    const std::string original = R"({
  // kept by hand
  "numStartups": 7,
  "projects": {"/work/app": {"allowedTools": ["Bash"]}},
  "mcpServers": {"other": {"type": "http", "url": "https://other.example/mcp"}},
})";
    struct Case {
        const char* answer;
        KeySym key;
        bool accepted;
    } cases[] = {{"OK", XK_Return, true}, {"Cancel", XK_Escape, false}};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        server.results().clear();
        fs::remove(claudeCodeFile().string() + ".bak");
        fs::remove_all(claudeDesktopFile().parent_path());
        std::ofstream(claudeCodeFile()) << original;

        seedBaseUrl(baseVia(server, settingsPath("install")));
        startClient();
        const auto asked = awaitResult(server, confirming);
        ASSERT_TRUE(asked) << "the page did not ask";
        EXPECT_EQ(asked->value("confirming", ""), "claude-code");
        EXPECT_EQ(asked->value("message", ""), "Claude Code config uses non-standard JSON (comments or trailing "
                                               "commas); confirm before overwriting.");

        // The dialog comes up just after the page posted, over a scrim that darkens the
        // tab's light page; the person answers once they see it.
        ProgramWindow window("Zephra AI");
        ASSERT_TRUE(window.ok()) << "no client window to type into";
        const auto pageBrightness = [&] {
            const std::uint32_t rgb = window.pixelAt(8, window.size().height / 2).value_or(0xFFFFFF);
            return ((rgb >> 16) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3;
        };
        ASSERT_TRUE(ChildProcess::pumpUntil([&] { return pageBrightness() < 0xF0; })) << "no dialog came up";
        window.pressKeys({}, c.key);
        const auto install = server.results().waitFor(stepOf("install"), patience);
        ASSERT_TRUE(install) << "the confirmation was not answered";

        const Json code = clientIn(*install, "claude-code");
        const std::string path = claudeCodeFile().string();
        if (c.accepted) {
            EXPECT_EQ(code.value("label", ""), "Connected") << code.dump();
            EXPECT_EQ(code["answer"],
                      Json({{"ok", true}, {"name", "Claude Code"}, {"path", path}, {"backupPath", path + ".bak"}}));
            EXPECT_EQ(code["statusAnswer"].value("tokenPrefix", Json()), tokenPrefix);
            const auto rewritten = parsed(readText(claudeCodeFile()));
            ASSERT_TRUE(rewritten.is_object()) << "the rewritten file is not strict JSON";
            // Every member stays; only the comment and the trailing comma go.
            EXPECT_EQ(rewritten["numStartups"], 7);
            EXPECT_EQ(rewritten["projects"], nlohmann::json::parse(R"({"/work/app": {"allowedTools": ["Bash"]}})"));
            EXPECT_EQ(rewritten["mcpServers"]["other"],
                      nlohmann::json::parse(R"({"type": "http", "url": "https://other.example/mcp"})"));
            EXPECT_EQ(rewritten["mcpServers"]["zephra"], bothClients()[0].entry);
            EXPECT_EQ(readText(path + ".bak"), original);
        } else {
            EXPECT_EQ(code.value("label", ""), "Not installed") << code.dump();
            EXPECT_EQ(code.value("detail", ""), "Left unchanged.");
            EXPECT_EQ(code["answer"].value("needsConfirmation", false), true) << code["answer"].dump();
            EXPECT_EQ(readText(claudeCodeFile()), original);
            EXPECT_FALSE(fs::exists(path + ".bak"));
        }
        // The other client is not held up by the question.
        EXPECT_EQ(clientIn(*install, "claude-desktop").value("label", ""), "Connected");
        stopClient();
    }
}

}  // namespace
}  // namespace zephra::testing
