#pragma once
// The real zephra-ai with the real application library, against an in-process dev server,
// on the private session bus with fake desktop services. Each test starts the client with a
// throwaway profile whose stored server base URL points at the dev server; a base URL ending
// in "/via/<target in base64url>" makes the home page go on to that target once loaded.
#include <gtest/gtest.h>

#include <glib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/dev_server.h"
#include "devserver/via_url.h"
#include "tests/support/child_process.h"
#include "tests/support/desktop_windows.h"
#include "tests/support/program_exit.h"

namespace zephra::testing {

namespace fs = std::filesystem;

// How often `part` occurs in `text`, overlaps included (log lines, mostly).
inline int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}
using devserver::DevServer;
using Json = nlohmann::ordered_json;

// The client's GApplication on the session bus.
inline constexpr const char* applicationId = "ai.zephra.ZephraAI";
inline constexpr const char* applicationObjectPath = "/ai/zephra/ZephraAI";

// A base URL on `server` whose home page goes on to `target` (a path or an absolute URL).
inline std::string baseVia(const DevServer& server, const std::string& target) {
    return devserver::viaBaseUrl(server.baseUrl(), target);
}

inline std::string uriEscape(const std::string& text) {
    gchar* escaped = g_uri_escape_string(text.c_str(), nullptr, FALSE);
    std::string result = escaped;
    g_free(escaped);
    return result;
}

inline std::string playgroundPath(const std::vector<std::pair<std::string, std::string>>& calls) {
    std::string path = "/playground";
    char separator = '?';
    for (const auto& [name, args] : calls) {
        path += separator + std::string("call=") + name;
        separator = '&';
        if (!args.empty()) path += "&args=" + uriEscape(args);
    }
    return path;
}

struct ProgramTest : ::testing::Test {
    DevServer server;
    TempProfile profile;
    std::unique_ptr<ChildProcess> client;

    void SetUp() override { server.start(0); }
    // Every test ends the client as a user would and judges how it ended (exit code,
    // sanitizer reports, criticals); quitting also lets LeakSanitizer run in it.
    void TearDown() override { stopClient(); }

    std::string base() const { return server.baseUrl(); }

    void seedBaseUrl(const std::string& url) { seedPreferences({{"zephra.server_base_url", url}}); }

    // The profile of a client that checked for updates a moment ago: the build's feed is
    // one port that an update test may be serving, and a startup check would post its
    // notification into this test.
    void seedPreferences(Json values) {
        if (!values.contains("zephra.updates.last_check")) {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            values["zephra.updates.last_check"] = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
        }
        const fs::path dir = profile.root() + "/config/zephra-ai";
        fs::create_directories(dir);
        std::ofstream(dir / "preferences.json") << values.dump();
    }

    // `arguments` follow the program path.
    void startClient(const std::vector<std::string>& arguments = {}) {
        std::vector<std::string> argv{ZEPHRA_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        client = std::make_unique<ChildProcess>(argv, clientEnvironment());
    }

    std::map<std::string, std::string> clientEnvironment() {
        auto env = profile.environment();
        env["GTK_A11Y"] = "none";
        placeOnDesktop(env);
        return env;
    }

    void stopClient() {
        if (!client) return;
        EXPECT_TRUE(endsCleanly(*client, [this] { quitClient(); }));
        if (HasFailure()) std::cerr << "client stderr:\n" << client->stderrText() << "\n";
        client.reset();
    }

    // The application's "quit" action, reached over the session bus the way a desktop's
    // menu reaches it: it works whether the window is shown, hidden or under a dialog.
    void quitClient() {
        if (!activateApplicationAction(client->pid(), applicationId, applicationObjectPath, "quit")) {
            ADD_FAILURE() << "the client's quit action could not be activated";
        }
    }

    bool logHas(const std::string& text) { return client->stderrText().find(text) != std::string::npos; }

    // Waits (bounded) for the line in the client's stderr.
    ::testing::AssertionResult awaitLog(const std::string& text) {
        if (ChildProcess::pumpUntil([&] { return logHas(text) || !client->running(); }) && logHas(text)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no \"" << text << "\" in the log"
                                             << (client->running() ? "" : " (the client exited)");
    }

    static std::optional<Json> awaitResult(DevServer& from, const devserver::ResultsLog::Match& match) {
        return from.results().waitFor(match, patience);
    }

    static devserver::ResultsLog::Match playgroundCall(const std::string& name) {
        return [name](const Json& r) { return r.value("page", "") == "playground" && r.value("name", "") == name; };
    }
    static bool playgroundDone(const Json& r) { return r.value("page", "") == "playground" && r.value("done", false); }
};

}  // namespace zephra::testing
