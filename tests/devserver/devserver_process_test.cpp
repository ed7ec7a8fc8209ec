// The zephra-devserver program as scripts use it: started with options, read from stdout,
// stopped with a signal.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <csignal>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "devserver/dev_server.h"
#include "devserver/turn_main_context.h"
#include "tests/devserver/http_fetch.h"

namespace zephra::testing {
namespace {

using devserver::turnMainContextUntil;

class DevServerProcess {
public:
    explicit DevServerProcess(std::vector<std::string> arguments) {
        std::vector<const char*> argv{ZEPHRA_DEVSERVER_BINARY};
        for (const auto& a : arguments) argv.push_back(a.c_str());
        argv.push_back(nullptr);
        GSubprocessLauncher* launcher =
            g_subprocess_launcher_new(static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE));
        // The pages are compiled in: a working folder without them must not matter.
        g_subprocess_launcher_set_cwd(launcher, "/");
        process_ = g_subprocess_launcher_spawnv(launcher, argv.data(), nullptr);
        g_object_unref(launcher);
    }
    ~DevServerProcess() {
        if (!process_) return;
        if (!exited_) {
            g_subprocess_force_exit(process_);
            // Reaps the child and lets a pending wait call back before this object goes.
            waitForExit();
        }
        g_object_unref(process_);
    }
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    bool spawned() const { return process_ != nullptr; }

    std::optional<std::string> firstLine() {
        struct Pending {
            bool done = false;
            std::optional<std::string> line;
        } pending;
        GDataInputStream* lines = g_data_input_stream_new(g_subprocess_get_stdout_pipe(process_));
        g_data_input_stream_read_line_async(
            lines, G_PRIORITY_DEFAULT, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* state = static_cast<Pending*>(data);
                if (char* line = g_data_input_stream_read_line_finish_utf8(G_DATA_INPUT_STREAM(source), result, nullptr, nullptr)) {
                    state->line = line;
                    g_free(line);
                }
                state->done = true;
            },
            &pending);
        if (!turnMainContextUntil([&] { return pending.done; }, patience)) g_subprocess_force_exit(process_);
        turnMainContextUntil([&] { return pending.done; }, patience);
        g_object_unref(lines);
        return pending.line;
    }

    void sendSignal(int signal) { g_subprocess_send_signal(process_, signal); }

    // The exit status when the program ended by itself within the guard; nullopt otherwise.
    std::optional<int> waitForExit() {
        if (!waiting_) {
            waiting_ = true;
            g_subprocess_wait_async(
            process_, nullptr,
                [](GObject*, GAsyncResult*, gpointer done) { *static_cast<bool*>(done) = true; }, &exited_);
        }
        if (!turnMainContextUntil([&] { return exited_; }, patience)) return std::nullopt;
        if (!g_subprocess_get_if_exited(process_)) return std::nullopt;
        return g_subprocess_get_exit_status(process_);
    }

    // Everything written to stderr; call after the program has ended.
    std::string stderrText() {
        std::string text;
        char buffer[4096];
        gssize n;
        while ((n = g_input_stream_read(g_subprocess_get_stderr_pipe(process_), buffer, sizeof buffer, nullptr, nullptr)) > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

private:
    GSubprocess* process_ = nullptr;
    bool waiting_ = false;
    bool exited_ = false;
};

struct DevServerProcessTest : ::testing::Test {
    SoupSession* session = soup_session_new();
    void TearDown() override { g_object_unref(session); }
};

TEST_F(DevServerProcessTest, PrintsItsBaseUrlFirstServesAndStopsCleanlyOnSignal) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        DevServerProcess program({"--port", "0"});
        ASSERT_TRUE(program.spawned());
        const auto baseUrl = program.firstLine();
        ASSERT_TRUE(baseUrl);
        std::smatch port;
        ASSERT_TRUE(std::regex_match(*baseUrl, port, std::regex("http://127\\.0\\.0\\.1:([0-9]+)"))) << *baseUrl;
        EXPECT_NE(port[1], "0");

        const auto page = fetch(session, *baseUrl + "/specs");
        EXPECT_EQ(page.status, 200u);
        EXPECT_NE(page.body.find("<title>Specs</title>"), std::string::npos);

        program.sendSignal(signal);
        EXPECT_EQ(program.waitForExit(), 0);
        EXPECT_NE(program.stderrText().find("GET /specs 200"), std::string::npos);
    }
}

TEST_F(DevServerProcessTest, QuietLeavesRequestsOutOfTheLog) {
    DevServerProcess program({"--quiet", "--port", "0"});
    const auto baseUrl = program.firstLine();
    ASSERT_TRUE(baseUrl);
    EXPECT_EQ(fetch(session, *baseUrl + "/specs").status, 200u);
    program.sendSignal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
    EXPECT_EQ(program.stderrText().find("GET /specs"), std::string::npos);
}

TEST_F(DevServerProcessTest, RefusesOptionsItDoesNotKnow) {
    const std::vector<std::vector<std::string>> cases{
        {"--port", "abc"}, {"--port", "70000"}, {"--port", "-1"}, {"--port", "80x"},
        {"--port", ""},    {"--port"},          {"--host", "0.0.0.0"}, {"stray"},
        {"--update-feed", "newest"}, {"--updates-port", "443x"},
    };
    for (const auto& arguments : cases) {
        const std::string shown = ::testing::PrintToString(arguments);
        DevServerProcess program(arguments);
        EXPECT_EQ(program.waitForExit(), 2) << shown;
        EXPECT_NE(program.stderrText().find("zephra-devserver: "), std::string::npos) << shown;
    }
}

TEST_F(DevServerProcessTest, ExitsWithAnErrorWhenThePortIsTaken) {
    devserver::DevServer occupant;
    occupant.start(0);
    DevServerProcess program({"--port", std::to_string(occupant.port())});
    EXPECT_EQ(program.waitForExit(), 1);
    EXPECT_NE(program.stderrText().find("cannot listen on 127.0.0.1:" + std::to_string(occupant.port())),
              std::string::npos);
}

}  // namespace
}  // namespace zephra::testing
