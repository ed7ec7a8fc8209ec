// The real zephra-ai next to a bare GTK 4 + WebKitGTK 6.0 program (bare_webkit_tabs), and
// a Chromium-class browser in app mode when one is installed, on the dev server's heavy
// page (devserver/heavy_page.h), in interleaved rounds. Each run has its own throwaway
// profile; the client and the bare program open their tabs one by one, each shown.
// Not a test: prints a table. Run it through bench/compare.
#include <gio/gio.h>
#include <glib.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devserver/dev_server.h"
#include "devserver/turn_main_context.h"
#include "tests/support/process_tree.h"

namespace {

namespace fs = std::filesystem;
using zephra::devserver::DevServer;
using zephra::devserver::turnMainContextUntil;
using Json = nlohmann::ordered_json;

constexpr std::chrono::seconds patience{180};
constexpr const char* clientWindowTitle = "Zephra AI";

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

double nowEpochMs() { return static_cast<double>(g_get_real_time()) / 1000.0; }

std::string loadAverage() {
    std::istringstream fields(readFile("/proc/loadavg"));
    std::string one, five, fifteen;
    fields >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Whole-tree PSS in MB: the program, its web, network and sandbox processes.
double treePssMb(pid_t root) { return static_cast<double>(zephra::testing::treePssKiB(root)) / 1024.0; }

// WebKit's web processes, or a Chromium-class browser's renderers.
int webProcesses(pid_t root) {
    int count = 0;
    for (pid_t pid : zephra::testing::processTreeOf(root)) {
        const std::string base = "/proc/" + std::to_string(pid);
        if (readFile(base + "/comm").rfind("WebKitWebProces", 0) == 0) ++count;
        else if (readFile(base + "/cmdline").find("--type=renderer") != std::string::npos) ++count;
    }
    return count;
}

// A throwaway HOME and XDG_* for one run.
class Profile {
public:
    Profile() {
        char pattern[] = "/tmp/zephra-compare-XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        for (const char* sub : {"home", "config/zephra-ai", "data", "cache", "runtime"}) fs::create_directories(root_ / sub);
        fs::permissions(root_ / "runtime", fs::perms::owner_all);
    }
    ~Profile() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
    const fs::path& root() const { return root_; }
    void applyTo(GSubprocessLauncher* launcher) const {
        g_subprocess_launcher_setenv(launcher, "HOME", (root_ / "home").c_str(), TRUE);
        g_subprocess_launcher_setenv(launcher, "XDG_CONFIG_HOME", (root_ / "config").c_str(), TRUE);
        g_subprocess_launcher_setenv(launcher, "XDG_DATA_HOME", (root_ / "data").c_str(), TRUE);
        g_subprocess_launcher_setenv(launcher, "XDG_CACHE_HOME", (root_ / "cache").c_str(), TRUE);
        g_subprocess_launcher_setenv(launcher, "XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), TRUE);
        g_subprocess_launcher_setenv(launcher, "GTK_A11Y", "none", TRUE);
    }

private:
    fs::path root_;
};

enum class Kind { client, bare, browser };

struct Program {
    Kind kind;
    std::string name;
    std::string path;
};

struct Run {
    double firstLoadMs = 0;  // launch to the first page's load event
    double navStartMs = 0;   // launch to the first page's navigation start
    double pssMb = 0;
    int webProcesses = 0;
};

void xdotool(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv{"xdotool"};
    for (const auto& a : arguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    GError* error = nullptr;
    GSubprocess* process = g_subprocess_newv(argv.data(), G_SUBPROCESS_FLAGS_STDOUT_SILENCE, &error);
    if (!process) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("xdotool: " + message);
    }
    g_subprocess_wait(process, nullptr, nullptr);
    g_object_unref(process);
}

std::vector<Json> resultsOf(DevServer& server, const std::string& run) {
    std::vector<Json> found;
    for (const auto& r : server.results().entries()) {
        if (r.value("page", "") == "heavy" && r.value("run", "") == run) found.push_back(r);
    }
    return found;
}

bool awaitResults(DevServer& server, const std::string& run, std::size_t count) {
    return turnMainContextUntil([&] { return resultsOf(server, run).size() >= count; }, patience);
}

void stop(GSubprocess* process) {
    g_subprocess_send_signal(process, SIGTERM);
    bool exited = false;
    g_subprocess_wait_async(
        process, nullptr, [](GObject*, GAsyncResult*, gpointer flag) { *static_cast<bool*>(flag) = true; }, &exited);
    if (!turnMainContextUntil([&] { return exited; }, std::chrono::seconds(10))) g_subprocess_force_exit(process);
    turnMainContextUntil([&] { return exited; }, patience);
}

Run runOnce(DevServer& server, const Program& program, int tabs, const std::string& run, int settleSeconds) {
    Profile profile;
    const std::string base = server.baseUrl() + "/heavy/" + run;
    const std::string page = base + "/specs";
    std::vector<std::string> argv{program.path};
    if (program.kind == Kind::client) {
        std::ofstream(profile.root() / "config/zephra-ai/preferences.json") << Json{{"zephra.server_base_url", base}}.dump();
    } else if (program.kind == Kind::bare) {
        argv.push_back(page);
        argv.push_back(std::to_string(tabs));
    } else {
        argv.push_back("--user-data-dir=" + (profile.root() / "browser").string());
        argv.push_back("--no-first-run");
        argv.push_back("--app=" + page);
    }
    std::vector<const char*> cargv;
    for (const auto& a : argv) cargv.push_back(a.c_str());
    cargv.push_back(nullptr);

    GSubprocessLauncher* launcher =
        g_subprocess_launcher_new(GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_SILENCE));
    profile.applyTo(launcher);
    GError* error = nullptr;
    const double launched = nowEpochMs();
    GSubprocess* process = g_subprocess_launcher_spawnv(launcher, cargv.data(), &error);
    g_object_unref(launcher);
    if (!process) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("cannot start " + program.path + ": " + message);
    }
    const pid_t pid = static_cast<pid_t>(std::stoi(g_subprocess_get_identifier(process)));

    Run figures;
    bool complete = awaitResults(server, run, 1);
    if (complete) {
        const Json first = resultsOf(server, run).front();
        figures.firstLoadMs = first.value("loadEvent", 0.0) - launched;
        figures.navStartMs = first.value("timeOrigin", 0.0) - launched;
    }
    // The client opens its tabs as a user does, Ctrl+T once the shown page has loaded; the
    // browser gets the rest as new tabs of its window.
    for (int tab = 2; complete && tab <= tabs && program.kind != Kind::bare; ++tab) {
        if (program.kind == Kind::client) {
            xdotool({"search", "--sync", "--name", std::string("^") + clientWindowTitle + "$", "windowfocus", "--sync",
                     "key", "ctrl+t"});
        } else {
            GSubprocess* more = g_subprocess_new(G_SUBPROCESS_FLAGS_NONE, nullptr, program.path.c_str(),
                                                 ("--user-data-dir=" + (profile.root() / "browser").string()).c_str(),
                                                 page.c_str(), nullptr);
            if (more) g_object_unref(more);
        }
        complete = awaitResults(server, run, static_cast<std::size_t>(tab));
    }
    if (complete && program.kind == Kind::bare) complete = awaitResults(server, run, static_cast<std::size_t>(tabs));
    if (complete) {
        turnMainContextUntil([] { return false; }, std::chrono::seconds(settleSeconds));
        figures.pssMb = treePssMb(pid);
        figures.webProcesses = webProcesses(pid);
    }
    stop(process);
    g_object_unref(process);
    if (!complete) throw std::runtime_error(program.name + " did not load " + std::to_string(tabs) + " tabs");
    return figures;
}

struct Stats {
    double median = 0, min = 0, max = 0;
};

Stats statsOf(std::vector<double> values) {
    Stats s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.min = values.front();
    s.max = values.back();
    return s;
}

std::string cell(const Stats& s, const char* unit) {
    char text[96];
    std::snprintf(text, sizeof text, "%.0f %s (%.0f-%.0f)", s.median, unit, s.min, s.max);
    return text;
}

std::optional<std::string> browserPath() {
    for (const char* name : {"chromium", "chromium-browser", "google-chrome", "google-chrome-stable"}) {
        if (gchar* path = g_find_program_in_path(name)) {
            std::string found = path;
            g_free(path);
            return found;
        }
    }
    return std::nullopt;
}

std::vector<int> parseTabs(const std::string& list) {
    std::vector<int> tabs;
    std::istringstream parts(list);
    for (std::string part; std::getline(parts, part, ',');) tabs.push_back(std::max(1, std::atoi(part.c_str())));
    return tabs;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 7, settle = 5;
    std::vector<int> tabCounts{1, 5, 10, 20};
    std::string client = ZEPHRA_BINARY, bare = BARE_WEBKIT_TABS;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--rounds") rounds = std::max(1, std::atoi(value.c_str()));
        else if (option == "--tabs") tabCounts = parseTabs(value);
        else if (option == "--settle") settle = std::max(0, std::atoi(value.c_str()));
        else if (option == "--client") client = value;
        else if (option == "--bare") bare = value;
        else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--tabs 1,5,10,20] [--settle S] [--client PATH] [--bare PATH]\n",
                         argv[0]);
            return 2;
        }
    }
    std::vector<Program> programs{{Kind::client, "zephra-ai", client}, {Kind::bare, "bare WebKitGTK", bare}};
    if (auto browser = browserPath()) programs.push_back({Kind::browser, "browser app mode", *browser});
    if (std::find(tabCounts.begin(), tabCounts.end(), 1) == tabCounts.end()) tabCounts.insert(tabCounts.begin(), 1);

    DevServer server;
    server.start(0);
    std::printf("load average at start: %s\n", loadAverage().c_str());
    // runs[program][tabs] in round order
    std::map<std::string, std::map<int, std::vector<Run>>> runs;
    int runNumber = 0;
    try {
        for (int round = 0; round < rounds; ++round) {
            for (int tabs : tabCounts) {
                // Take turns, and change who goes first each round.
                for (std::size_t k = 0; k < programs.size(); ++k) {
                    const Program& program = programs[(k + static_cast<std::size_t>(round)) % programs.size()];
                    const std::string run = "r" + std::to_string(++runNumber);
                    Run figures;
                    try {
                        figures = runOnce(server, program, tabs, run, settle);
                    } catch (const std::runtime_error& failure) {
                        // One run that went wrong leaves a gap, not an empty table.
                        std::fprintf(stderr, "round %d: %s (load %s)\n", round + 1, failure.what(), loadAverage().c_str());
                        continue;
                    }
                    runs[program.name][tabs].push_back(figures);
                    std::fprintf(stderr, "round %d, %s, %d tabs: load %.0f ms, nav %.0f ms, %.0f MB, %d web processes (load %s)\n",
                                 round + 1, program.name.c_str(), tabs, figures.firstLoadMs, figures.navStartMs,
                                 figures.pssMb, figures.webProcesses, loadAverage().c_str());
                }
            }
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "compare: %s\n", failure.what());
        return 1;
    }
    std::printf("load average at end: %s; %d rounds\n\n", loadAverage().c_str(), rounds);

    auto figure = [&](const std::string& name, int tabs, auto pick) {
        std::vector<double> values;
        for (const Run& r : runs[name][tabs]) values.push_back(pick(r));
        return statsOf(values);
    };
    auto perExtraTab = [&](const std::string& name, int tabs) {
        std::vector<double> values;
        const auto& one = runs[name][1];
        const auto& many = runs[name][tabs];
        // Paired by round; after a failed run, against the median of one tab instead.
        const double oneMedian = figure(name, 1, [](const Run& r) { return r.pssMb; }).median;
        for (std::size_t i = 0; i < many.size(); ++i) {
            const double base = one.size() == many.size() ? one[i].pssMb : oneMedian;
            values.push_back((many[i].pssMb - base) / (tabs - 1));
        }
        return statsOf(values);
    };

    std::printf("%-40s", "figure: median (min-max)");
    for (const auto& p : programs) std::printf(" | %-26s", p.name.c_str());
    std::printf(" | client / bare\n");
    auto row = [&](const std::string& label, auto statsFor, const char* unit) {
        std::printf("%-40s", label.c_str());
        for (const auto& p : programs) std::printf(" | %-26s", cell(statsFor(p.name), unit).c_str());
        const double bareMedian = statsFor(programs[1].name).median;
        std::printf(" | %.2f\n", bareMedian != 0 ? statsFor(programs[0].name).median / bareMedian : 0.0);
    };
    for (int tabs : tabCounts) {
        const std::string n = std::to_string(tabs) + " tab" + (tabs == 1 ? "" : "s");
        if (runs[programs[0].name][tabs].empty() && runs[programs[1].name][tabs].empty()) continue;
        if (tabs == 1) {
            row("launch → first load event, " + n, [&](const std::string& p) { return figure(p, 1, [](const Run& r) { return r.firstLoadMs; }); }, "ms");
            row("launch → navigation start, " + n, [&](const std::string& p) { return figure(p, 1, [](const Run& r) { return r.navStartMs; }); }, "ms");
        }
        row("whole-tree PSS, " + n, [&](const std::string& p) { return figure(p, tabs, [](const Run& r) { return r.pssMb; }); }, "MB");
        if (tabs > 1) row("PSS per extra tab, " + n, [&](const std::string& p) { return perExtraTab(p, tabs); }, "MB");
        row("web processes, " + n, [&](const std::string& p) {
            return figure(p, tabs, [](const Run& r) { return static_cast<double>(r.webProcesses); });
        }, "");
    }
    return 0;
}
