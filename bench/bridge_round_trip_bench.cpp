// The page bridge's round trip in the real program next to the floor WebKit sets: the
// dev server's /bench page awaits N calls one after another, first through
// window.zephraDesktop in zephra-ai, then straight to a bare message handler in a plain
// web view in this process, and posts its samples to the results log.
// Not a test: prints a table. Run it through bench/bridge_round_trip.
#include <gio/gio.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/dev_server.h"
#include "devserver/via_url.h"
#include "devserver/turn_main_context.h"

namespace {

namespace fs = std::filesystem;
using zephra::devserver::DevServer;
using Json = nlohmann::ordered_json;

// A guard against hangs: the client's start-up plus the calls take a few seconds.
constexpr std::chrono::seconds patience{120};
constexpr const char* bareHandlerName = "benchBare";
// What the default handler answers, so both sides carry the same text back.
constexpr const char* bareAnswer = R"({"ok":true})";

// The measured call: clearing the MCP pill is cheap and stays inside the application;
// setBadge also sends the total to the host, which its answer does not wait for.
std::string argumentsFor(const std::string& call) {
    return call == "setBadge" ? R"([{"count":0}])" : R"([{"kind":"none"}])";
}

// One throwaway HOME and XDG_* for this process and the client it starts, so neither
// touches the user's own profile.
class Profile {
public:
    Profile() {
        char pattern[] = "/tmp/zephra-bench-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        for (const char* sub : {"home", "config/zephra-ai", "data", "cache", "runtime"}) {
            fs::create_directories(root_ / sub);
        }
        fs::permissions(root_ / "runtime", fs::perms::owner_all);
        setenv("HOME", (root_ / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
        setenv("GTK_A11Y", "none", 1);
    }
    ~Profile() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;

    const fs::path& root() const { return root_; }

private:
    fs::path root_;
};

struct Figures {
    double median = 0;
    double p99 = 0;
};

Figures figuresOf(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    Figures figures;
    figures.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    // Nearest rank.
    figures.p99 = samples[static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(n))) - 1];
    return figures;
}

std::vector<double> samplesOf(const Json& result, int calls, const char* what) {
    if (result.contains("error")) throw std::runtime_error(std::string(what) + ": the page reported " + result["error"].dump());
    std::vector<double> samples = result.at("samples").get<std::vector<double>>();
    if (samples.size() != static_cast<std::size_t>(calls)) {
        throw std::runtime_error(std::string(what) + ": " + std::to_string(samples.size()) + " samples, not " +
                                 std::to_string(calls));
    }
    return samples;
}

std::string tail(const fs::path& file, std::size_t bytes) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > bytes ? text.substr(text.size() - bytes) : text;
}

// The real zephra-ai on its own, with the profile's stored base URL leading to the bench page.
std::vector<double> timeProgram(DevServer& server, const Profile& profile, const std::string& client,
                                const std::string& call, int calls) {
    const std::string target = "/bench?calls=" + std::to_string(calls) + "&call=" + call + "&args=" + argumentsFor(call);
    const std::string base = zephra::devserver::viaBaseUrl(server.baseUrl(), target);
    std::ofstream(profile.root() / "config/zephra-ai/preferences.json") << Json{{"zephra.server_base_url", base}}.dump();

    const fs::path log = profile.root() / "client.log";
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_SILENCE);
    // A file rather than a pipe: a pipe nobody reads would stall a chatty client.
    g_subprocess_launcher_set_stderr_file_path(launcher, log.c_str());
    GError* error = nullptr;
    GSubprocess* process = g_subprocess_launcher_spawn(launcher, &error, client.c_str(), nullptr);
    g_object_unref(launcher);
    if (!process) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("cannot start " + client + ": " + message);
    }

    bool exited = false;
    g_subprocess_wait_async(
        process, nullptr, [](GObject*, GAsyncResult*, gpointer flag) { *static_cast<bool*>(flag) = true; }, &exited);
    std::optional<Json> result;
    const auto isResult = [](const Json& r) {
        return r.value("page", "") == "bench" && !r.contains("mode") && (r.contains("samples") || r.contains("error"));
    };
    zephra::devserver::turnMainContextUntil(
        [&] {
            for (const auto& r : server.results().entries()) {
                if (isResult(r)) result = r;
            }
            return result || exited;
        },
        patience);

    if (!exited) g_subprocess_force_exit(process);
    // Lets the wait callback run before its flag goes out of scope.
    zephra::devserver::turnMainContextUntil([&] { return exited; }, patience);
    g_object_unref(process);
    if (!result) throw std::runtime_error("the client posted no bench result; its log ends:\n" + tail(log, 4000));
    return samplesOf(*result, calls, "bridge");
}

gboolean answerBare(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
    JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), bareAnswer);
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
    return TRUE;
}

// A plain web view in this process whose handler answers at once: what the round trip
// costs before any application code runs.
std::vector<double> timeBare(DevServer& server, int calls) {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    g_signal_connect(content, (std::string("script-message-with-reply-received::") + bareHandlerName).c_str(),
                     G_CALLBACK(answerBare), nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, bareHandlerName, nullptr);
    WebKitNetworkSession* session = webkit_network_session_new_ephemeral();
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session, "user-content-manager",
                                              content, nullptr));
    g_object_unref(session);
    g_object_unref(content);

    // The client's window size, so both pages lay out and paint alike.
    GtkWidget* window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
    gtk_window_set_child(GTK_WINDOW(window), view);
    gtk_window_present(GTK_WINDOW(window));

    const std::string url = server.baseUrl() + "/bench?bare=" + bareHandlerName + "&calls=" + std::to_string(calls);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url.c_str());
    const auto result = server.results().waitFor(
        [](const Json& r) {
            return r.value("page", "") == "bench" && r.value("mode", "") == "bare" &&
                   (r.contains("samples") || r.contains("error"));
        },
        patience);
    gtk_window_destroy(GTK_WINDOW(window));
    if (!result) throw std::runtime_error("the bare page posted no bench result");
    return samplesOf(*result, calls, "bare");
}

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s [--calls N] [--rounds N] [--call NAME] [--client PATH]\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int calls = 2000;
    int rounds = 5;
    // Clearing the MCP pill: a cheap handler inside the application. A name the application
    // does not know (--call) is answered at once and leaves the bridge's own cost.
    std::string call = "setMcpStatus";
    std::string client = ZEPHRA_BINARY;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--calls" && i + 1 < argc) {
            calls = std::atoi(argv[++i]);
            if (calls <= 0) return usage(argv[0]);
        } else if (arg == "--call" && i + 1 < argc) {
            call = argv[++i];
            if (call.empty() || call.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") !=
                                    std::string::npos) {
                return usage(argv[0]);
            }
        } else if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
            if (rounds <= 0) return usage(argv[0]);
        } else if (arg == "--client" && i + 1 < argc) {
            client = argv[++i];
        } else {
            return usage(argv[0]);
        }
    }

    try {
        const Profile profile;
        gtk_init();
        DevServer server;
        server.start(0);

        // This machine's scheduling moves both figures from run to run; rounds that take
        // turns, and the median over them, keep one slow moment from deciding the ratio.
        std::printf("%d sequential calls per round and side, one page, dev server %s\n\n", calls, server.baseUrl().c_str());
        std::printf("%-6s %-28s %10s %10s %-28s %10s %10s\n", "round", "bridge: zephra-ai", "median ms", "p99 ms",
                    "bare: WebKit, with reply", "median ms", "p99 ms");
        std::vector<double> bridgeMedians, bareMedians;
        for (int round = 1; round <= rounds; ++round) {
            server.results().clear();
            const Figures bridge = figuresOf(timeProgram(server, profile, client, call, calls));
            server.results().clear();
            const Figures bare = figuresOf(timeBare(server, calls));
            bridgeMedians.push_back(bridge.median);
            bareMedians.push_back(bare.median);
            std::printf("%-6d %-28s %10.3f %10.3f %-28s %10.3f %10.3f\n", round, call.c_str(), bridge.median, bridge.p99, "",
                        bare.median, bare.p99);
            std::fflush(stdout);
        }
        const double bridgeMedian = figuresOf(bridgeMedians).median;
        const double bareMedian = figuresOf(bareMedians).median;
        std::printf("\nmedian over rounds: bridge %.3f ms, bare %.3f ms\n", bridgeMedian, bareMedian);
        std::printf("median ratio bridge / bare: %.2f (goal: at most 1.50)\n", bridgeMedian / bareMedian);
        std::fflush(stdout);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "bridge_round_trip_bench: %s\n", failure.what());
        return 1;
    }
    return 0;
}
