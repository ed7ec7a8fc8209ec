// The real zephra-ai next to a bare GTK 4 + WebKitGTK 6.0 program (bare_webkit_tabs), and
// a Chromium-class browser in app mode when one is installed, on the dev server's heavy
// page (devserver/heavy_page.h), in interleaved rounds. Each run has its own throwaway
// profile and all share one shader cache, filled by an untimed one-tab run of every program
// before the rounds; the client and the bare program open their tabs one by one, each shown.
// Not a test: prints a table. Run it through bench/compare.
#include <X11/keysym.h>
#include <gio/gio.h>
#include <glib.h>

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

#include "bench/bench_figures.h"
#include "bench/running_program.h"
#include "bench/shared_shader_cache.h"
#include "bench/throwaway_profile.h"
#include "bench/window_watch.h"
#include "devserver/dev_server.h"
#include "devserver/turn_main_context.h"
#include "tests/support/process_tree.h"

namespace {

namespace fs = std::filesystem;
using namespace zephra::bench;
using zephra::devserver::DevServer;
using zephra::devserver::turnMainContextUntil;
using Json = nlohmann::ordered_json;

// Every wait for results is passed to turnMainContextUntil through awaitResults, so a run that
// never reports fails after 180 seconds instead of hanging the whole comparison.
constexpr std::chrono::seconds patience{180};

// If the file cannot be opened, nothing is streamed and the result is empty. A /proc entry that is
// gone by the time it is read then simply matches nothing.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whole-tree PSS in MB: the program, its web, network and sandbox processes.
double treePssMb(pid_t root) { return static_cast<double>(zephra::testing::treePssKiB(root)) / 1024.0; }

// WebKit's web processes, or a Chromium-class browser's renderers.
int webProcesses(pid_t root) {
    // Each process is tested twice. The kernel cuts comm to 15 characters, hence the truncated
    // "WebKitWebProces"; rfind at position 0 is a starts-with test. Renderers are found in
    // cmdline, where the flag stays contiguous even though arguments are NUL-separated.
    int count = 0;
    for (pid_t pid : zephra::testing::processTreeOf(root)) {
        const std::string base = "/proc/" + std::to_string(pid);
        if (readFile(base + "/comm").rfind("WebKitWebProces", 0) == 0) ++count;
        else if (readFile(base + "/cmdline").find("--type=renderer") != std::string::npos) ++count;
    }
    return count;
}

// Picks how runOnce builds the command line and how tabs 2 and up get opened.
enum class Kind { client, bare, browser };

// windowTitle is the title WindowWatch looks up to find the program's window, both for Ctrl+T and
// for the map time.
struct Program {
    Kind kind;
    std::string name;
    std::string path;
    std::string windowTitle;  // the browser's app window carries the page's title
};

// All times are epoch milliseconds minus the run's launch time, except tabOpenMs, whose entry 0
// belongs to tab 2.
struct Run {
    double firstLoadMs = 0;  // launch to the first page's load event
    double navStartMs = 0;   // launch to the first page's navigation start
    std::optional<double> mappedMs;  // launch to the window's map
    double pssMb = 0;
    int webProcesses = 0;
    std::vector<double> tabOpenMs;  // tab 2, 3, …: from opening it to its load event
};

// Keeps the server's order of entries. runOnce takes entry tab-1 as that tab's result, so it
// relies on tabs reporting in the order they were opened.
std::vector<Json> resultsOf(DevServer& server, const std::string& run) {
    std::vector<Json> found;
    for (const auto& r : server.results().entries()) {
        if (r.value("page", "") == "heavy" && r.value("run", "") == run) found.push_back(r);
    }
    return found;
}

// Turns the main context so the dev server can take in reports, until at least count results exist
// for this run. Returns false after patience.
bool awaitResults(DevServer& server, const std::string& run, std::size_t count) {
    return turnMainContextUntil([&] { return resultsOf(server, run).size() >= count; }, patience);
}

// When bare_webkit_tabs created each view, from its "view <n> <epoch ms>" lines.
std::map<int, double> viewsCreated(const fs::path& output) {
    // Reads whitespace-separated word, int and double triples. The first triple that fails to
    // parse ends the scan; a later line for the same n overwrites the earlier one. For example,
    // "view 3 1000.5" gives created[3] = 1000.5.
    std::map<int, double> created;
    std::istringstream lines(readFile(output));
    std::string word;
    int n = 0;
    double at = 0;
    while (lines >> word >> n >> at) {
        if (word == "view") created[n] = at;
    }
    return created;
}

// Starts the browser binary again with the same data dir, profile and shader environment, and does
// not wait for it. A failed spawn is not reported here; the run fails later when awaitResults
// times out.
void spawnBrowserTab(const Program& program, const ThrowawayProfile& profile, const SharedShaderCache& shaders,
                     const std::string& page) {
    GSubprocessLauncher* launcher =
        g_subprocess_launcher_new(GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_SILENCE));
    profile.applyTo(launcher);
    shaders.applyTo(launcher);
    const std::string dataDir = "--user-data-dir=" + (profile.root() / "browser").string();
    // It hands the address to the running instance and exits.
    GSubprocess* more =
        g_subprocess_launcher_spawn(launcher, nullptr, program.path.c_str(), dataDir.c_str(), page.c_str(), nullptr);
    g_object_unref(launcher);
    if (more) g_object_unref(more);
}

Run runOnce(DevServer& server, const Program& program, int tabs, const std::string& run, int settleSeconds,
            const SharedShaderCache& shaders) {
    // Each run gets a fresh profile. The run name in the URL keeps this run's results apart from
    // every earlier run on the same server.
    ThrowawayProfile profile;
    // For example, run "r5" gives the server's base URL plus /heavy/r5, and the page adds /specs
    // to that.
    const std::string base = server.baseUrl() + "/heavy/" + run;
    const std::string page = base + "/specs";
    const fs::path viewsFile = profile.root() / "views.txt";
    std::vector<std::string> argv{program.path};
    // The client gets its base URL through the profile and no arguments. The bare program gets the
    // page and the tab count and opens every tab itself. The browser runs in app mode on its own
    // data dir.
    if (program.kind == Kind::client) {
        profile.setClientBaseUrl(base);
    } else if (program.kind == Kind::bare) {
        argv.push_back(page);
        argv.push_back(std::to_string(tabs));
    } else {
        argv.push_back("--user-data-dir=" + (profile.root() / "browser").string());
        argv.push_back("--no-first-run");
        argv.push_back("--app=" + page);
    }

    WindowWatch windows;
    // Only the bare program's stdout is kept, in viewsFile, for viewsCreated to read.
    RunningProgram process(argv, profile, shaders, program.kind == Kind::bare ? viewsFile : fs::path{});
    // Every figure subtracts this value, so the page's loadEvent and timeOrigin reports are
    // treated as epoch milliseconds on the same clock.
    const double launched = process.launchedAt();

    Run figures;
    // complete follows the run through every stage. Once it is false, later stages are skipped,
    // and the run throws at the end.
    bool complete = awaitResults(server, run, 1);
    if (complete) {
        const Json first = resultsOf(server, run).front();
        // For example, launched 1000 and loadEvent 1850 give firstLoadMs 850.
        figures.firstLoadMs = first.value("loadEvent", 0.0) - launched;
        figures.navStartMs = first.value("timeOrigin", 0.0) - launched;
    }
    // The client opens its tabs as a user does, Ctrl+T once the shown page has loaded; the
    // browser gets the rest as new tabs of its window.
    for (int tab = 2; complete && tab <= tabs && program.kind != Kind::bare; ++tab) {
        // Only the client and the browser go through this loop; the bare program's times come from
        // its output afterwards.
        double opened = 0;
        if (program.kind == Kind::client) {
            std::optional<std::pair<Window, double>> window;
            // Before each Ctrl+T the client's window must be mapped within 10 seconds and is then
            // focused. opened is the time press reports for the key press.
            complete = turnMainContextUntil([&] { return (window = windows.mapped(program.windowTitle)).has_value(); },
                                            std::chrono::seconds(10));
            if (!complete) break;
            windows.focus(window->first);
            opened = windows.press({XK_Control_L}, XK_t);
        } else {
            // The clock starts before the helper process is spawned, so the browser's tab time
            // includes that process's start-up.
            opened = nowEpochMs();
            spawnBrowserTab(program, profile, shaders, page);
        }
        // This waits for the tab-th result of the run and takes entry tab-1 as this tab's load
        // event.
        complete = awaitResults(server, run, static_cast<std::size_t>(tab));
        if (complete) figures.tabOpenMs.push_back(resultsOf(server, run)[tab - 1].value("loadEvent", 0.0) - opened);
    }
    if (complete && program.kind == Kind::bare) {
        // The bare program opens its tabs by itself, so this waits once for all of them.
        complete = awaitResults(server, run, static_cast<std::size_t>(tabs));
        const auto results = resultsOf(server, run);
        const auto created = viewsCreated(viewsFile);
        for (int tab = 2; complete && tab <= tabs; ++tab) {
            // Without its line, from the previous tab's load event, after which it opens the next.
            const auto found = created.find(tab);
            const double opened =
                found != created.end() ? found->second : results[tab - 2].value("loadEvent", 0.0);
            figures.tabOpenMs.push_back(results[tab - 1].value("loadEvent", 0.0) - opened);
        }
    }
    // This is checked even for failed runs. mappedMs stays empty when the window never mapped, and
    // figure then skips the run.
    if (auto window = windows.mapped(program.windowTitle)) figures.mappedMs = window->second - launched;
    if (complete) {
        // The predicate is never true, so this is a plain pause of settleSeconds with the main
        // context turning. The warm-up passes 0.
        turnMainContextUntil([] { return false; }, std::chrono::seconds(settleSeconds));
        figures.pssMb = treePssMb(process.pid());
        figures.webProcesses = webProcesses(process.pid());
    }
    // Throwing still runs the destructors, which stop the program and remove the profile.
    if (!complete) throw std::runtime_error(program.name + " did not load " + std::to_string(tabs) + " tabs");
    return figures;
}

// printf pads by bytes; the labels' arrows are three.
std::string padded(const std::string& text, std::size_t width) {
    // Counts code points by skipping UTF-8 continuation bytes (10xxxxxx). "→" is three bytes but
    // counts once, so "a → b" counts as 5. Text that is already long enough is returned unpadded.
    const auto shown = static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    return shown < width ? text + std::string(width - shown, ' ') : text;
}

std::optional<std::string> browserPath() {
    // The first name found on PATH wins, in this order. The string that g_find_program_in_path
    // returns is owned here, so it is copied and freed.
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
    // A part that is not a number gives atoi 0, which is raised to 1; for example, "5,x,10" gives
    // {5,1,10}. An empty list gives no entries, and main then adds 1.
    for (std::string part; std::getline(parts, part, ',');) tabs.push_back(std::max(1, std::atoi(part.c_str())));
    return tabs;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 7, settle = 5;
    std::vector<int> tabCounts{1, 5, 10, 20};
    std::string client = ZEPHRA_BINARY, bare = BARE_WEBKIT_TABS;
    // Options are read in pairs. A last option with no value after it is ignored without a
    // message.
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
    // The client must be first and the bare program second: the ratio column and the empty-row
    // check index programs[0] and programs[1].
    std::vector<Program> programs{{Kind::client, "zephra-ai", client, "Zephra AI"},
                                  {Kind::bare, "bare WebKitGTK", bare, "Bare WebKit tabs"}};
    if (auto browser = browserPath()) programs.push_back({Kind::browser, "browser app mode", *browser, "Heavy page"});
    // One tab is always measured, because the launch rows and perExtraTab need one-tab runs. For
    // example, --tabs 10,5,5 becomes {1,5,10}.
    if (std::find(tabCounts.begin(), tabCounts.end(), 1) == tabCounts.end()) tabCounts.insert(tabCounts.begin(), 1);
    std::sort(tabCounts.begin(), tabCounts.end());
    tabCounts.erase(std::unique(tabCounts.begin(), tabCounts.end()), tabCounts.end());
    const int mostTabs = tabCounts.back();

    DevServer server;
    server.start(0);
    SharedShaderCache shaders;
    std::printf("load average at start: %s\n", loadAverage().c_str());
    // runs[program][tabs] in round order
    std::map<std::string, std::map<int, std::vector<Run>>> runs;
    // The warm-up and timed runs share one counter, so every run name on the server is unique:
    // warm1 to warm3, then r4 and on.
    int runNumber = 0;
    try {
        std::string warmed;
        for (const Program& program : programs) {
            const std::string run = "warm" + std::to_string(++runNumber);
            try {
                // Warm-up runs have one tab and no settle pause. A failure here is only logged.
                const Run figures = runOnce(server, program, 1, run, 0, shaders);
                char note[96];
                // snprintf cuts a note that does not fit in 96 bytes.
                std::snprintf(note, sizeof note, "%s (first load %.0f ms)", program.name.c_str(), figures.firstLoadMs);
                warmed += (warmed.empty() ? "" : ", ") + std::string(note);
            } catch (const std::runtime_error& failure) {
                std::fprintf(stderr, "warming: %s\n", failure.what());
            }
        }
        std::printf("warmed, untimed, one tab each: %s; shared shader cache %s\n", warmed.c_str(),
                    shaders.summary().c_str());
        for (int round = 0; round < rounds; ++round) {
            for (int tabs : tabCounts) {
                // Take turns, and change who goes first each round.
                for (std::size_t k = 0; k < programs.size(); ++k) {
                    // The order rotates each round. With three programs, round 0 runs 0, 1, 2 and
                    // round 1 runs 1, 2, 0.
                    const Program& program = programs[(k + static_cast<std::size_t>(round)) % programs.size()];
                    const std::string run = "r" + std::to_string(++runNumber);
                    Run figures;
                    try {
                        figures = runOnce(server, program, tabs, run, settle, shaders);
                    } catch (const std::runtime_error& failure) {
                        // One run that went wrong leaves a gap, not an empty table.
                        std::fprintf(stderr, "round %d: %s (load %s)\n", round + 1, failure.what(), loadAverage().c_str());
                        // The failed run is not recorded, so a program can have fewer runs than
                        // rounds at some tab count.
                        continue;
                    }
                    runs[program.name][tabs].push_back(figures);
                    std::fprintf(stderr,
                                 "round %d, %s, %d tabs: load %.0f ms, nav %.0f ms, mapped %.0f ms, last tab %.0f ms, "
                                 "%.0f MB, %d web processes (load %s)\n",
                                 round + 1, program.name.c_str(), tabs, figures.firstLoadMs, figures.navStartMs,
                                 figures.mappedMs.value_or(-1),
                                 figures.tabOpenMs.empty() ? 0.0 : figures.tabOpenMs.back(), figures.pssMb,
                                 figures.webProcesses, loadAverage().c_str());
                }
            }
        }
    } catch (const std::exception& failure) {
        // Anything not caught for a single run ends the program with status 1 before any table is
        // printed.
        std::fprintf(stderr, "compare: %s\n", failure.what());
        return 1;
    }
    std::printf("load average at end: %s; %d rounds\n\n", loadAverage().c_str(), rounds);

    // Takes one value from each recorded run, skips runs where pick returns nothing, and
    // summarises the rest with statsOf.
    auto figure = [&](const std::string& name, int tabs, auto pick) {
        std::vector<double> values;
        for (const Run& r : runs[name][tabs]) {
            if (auto value = pick(r)) values.push_back(*value);
        }
        return statsOf(values);
    };
    // Memory per extra tab is (PSS with tabs − PSS with one tab) / (tabs − 1). For example, 400 MB
    // at 5 tabs against 200 MB at 1 gives 50 MB.
    auto perExtraTab = [&](const std::string& name, int tabs) {
        std::vector<double> values;
        const auto& one = runs[name][1];
        const auto& many = runs[name][tabs];
        // Paired by round; after a failed run, against the median of one tab instead.
        const double oneMedian = figure(name, 1, [](const Run& r) { return std::optional(r.pssMb); }).median;
        for (std::size_t i = 0; i < many.size(); ++i) {
            // Runs are paired by index only when both counts are equal.
            const double base = one.size() == many.size() ? one[i].pssMb : oneMedian;
            values.push_back((many[i].pssMb - base) / (tabs - 1));
        }
        return statsOf(values);
    };

    // The label column is 40 wide, each program gets 26, and the last column is client over bare.
    std::printf("%-40s", "figure: median (min-max)");
    for (const auto& p : programs) std::printf(" | %-26s", p.name.c_str());
    std::printf(" | client / bare\n");
    auto row = [&](const std::string& label, auto statsFor, const char* unit) {
        std::printf("%s", padded(label, 40).c_str());
        for (const auto& p : programs) std::printf(" | %-26s", cell(statsFor(p.name), unit).c_str());
        const double bareMedian = statsFor(programs[1].name).median;
        // The ratio compares the client's median with the bare program's, and prints 0.00 when the
        // bare median is 0.
        std::printf(" | %.2f\n", bareMedian != 0 ? statsFor(programs[0].name).median / bareMedian : 0.0);
    };
    for (int tabs : tabCounts) {
        const std::string n = std::to_string(tabs) + " tab" + (tabs == 1 ? "" : "s");
        // A tab count is left out only when both the client and the bare program have no runs at
        // it; browser runs alone do not keep it.
        if (runs[programs[0].name][tabs].empty() && runs[programs[1].name][tabs].empty()) continue;
        // Launch times come only from one-tab runs, so these rows appear once.
        if (tabs == 1) {
            row("launch → window mapped, " + n, [&](const std::string& p) { return figure(p, 1, [](const Run& r) { return r.mappedMs; }); }, "ms");
            row("launch → first load event, " + n, [&](const std::string& p) { return figure(p, 1, [](const Run& r) { return std::optional(r.firstLoadMs); }); }, "ms");
            row("launch → navigation start, " + n, [&](const std::string& p) { return figure(p, 1, [](const Run& r) { return std::optional(r.navStartMs); }); }, "ms");
        }
        row("whole-tree PSS, " + n, [&](const std::string& p) { return figure(p, tabs, [](const Run& r) { return std::optional(r.pssMb); }); }, "MB");
        if (tabs > 1) row("PSS per extra tab, " + n, [&](const std::string& p) { return perExtraTab(p, tabs); }, "MB");
        row("web processes, " + n, [&](const std::string& p) {
            return figure(p, tabs, [](const Run& r) { return std::optional(static_cast<double>(r.webProcesses)); });
        }, "");
    }
    // From the runs with the most tabs: the client from Ctrl+T, the bare program from creating
    // the view, the browser from starting the instance that hands it the address.
    for (int tab = 2; tab <= mostTabs; ++tab) {
        // tabOpenMs starts at tab 2. Runs that ended before this tab have no entry and are
        // skipped.
        const auto index = static_cast<std::size_t>(tab - 2);
        row("open tab " + std::to_string(tab) + " → its load event (of " + std::to_string(mostTabs) + ")",
            [&](const std::string& p) {
                return figure(p, mostTabs, [&](const Run& r) {
                    return index < r.tabOpenMs.size() ? std::optional(r.tabOpenMs[index]) : std::nullopt;
                });
            }, "ms");
    }
    return 0;
}
