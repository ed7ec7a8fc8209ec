// Isolation: does a tab that keeps its page busy freeze another? The real zephra-ai and the
// bare GTK 4 + WebKitGTK 6.0 program (bare_webkit_tabs) open the dev server's busy page
// (devserver/busy_page.h) in a first tab, then a second tab of it, which hides the first; the
// hidden first tab then runs a 5-second loop again and again. Into the shown tab the bench
// types 20 keys, 250 ms apart, and times each from just before it is sent to the page's
// keydown handler. In the client it then opens a third tab and switches between the second
// and the third (Ctrl+Shift+Tab, Ctrl+Tab), timed from the key to the shown page's
// visibilitychange; the first switch that does not come ends them. The same again on the
// page with its loop off is the baseline.
// Interleaved rounds, each run with a throwaway profile, one shader cache for all.
// Not a test: prints a table. Run it through bench/busy_tab.
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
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

namespace {

using namespace zephra::bench;
using zephra::devserver::DevServer;
using zephra::devserver::turnMainContextUntil;
using Json = nlohmann::ordered_json;

constexpr std::chrono::seconds patience{120};
constexpr int keysTyped = 20;
constexpr double keySpacingMs = 250;
constexpr int tabSwitches = 10;
// Longer than two turns of the busy page's loop: how long to wait for the next key or switch.
constexpr std::chrono::seconds straggler{12};

enum class Kind { client, bare };

struct Program {
    Kind kind;
    std::string name;
    std::string path;
    std::string windowTitle;
};

struct Delays {
    std::vector<double> arrived;  // ms from sending to the page's handler
    int sent = 0;
};

struct Run {
    Delays keys;
    Delays switches;  // the client only
};

void pause(double ms) {
    turnMainContextUntil([] { return false; }, std::chrono::milliseconds(static_cast<long>(std::max(0.0, ms))));
}

class PageEvents {
public:
    PageEvents(DevServer& server, std::string run) : server_(server), run_(std::move(run)) {}

    std::vector<Json> all(const std::string& event, std::optional<int> tab = std::nullopt) const {
        std::vector<Json> found;
        for (const auto& r : server_.results().entries()) {
            if (r.value("page", "") != "busy" || r.value("run", "") != run_ || r.value("event", "") != event) continue;
            if (tab && r.value("tab", 0) != *tab) continue;
            found.push_back(r);
        }
        return found;
    }
    bool await(const std::function<bool()>& done, std::chrono::milliseconds timeout = patience) const {
        return turnMainContextUntil(done, timeout);
    }
    // The tab number of the n-th page that reached its load event (1-based), once it has.
    std::optional<int> loadedTab(std::size_t n) const {
        if (!await([&] { return all("load").size() >= n; })) return std::nullopt;
        return all("load")[n - 1].value("tab", 0);
    }

private:
    DevServer& server_;
    std::string run_;
};

Delays typeKeys(WindowWatch& windows, const PageEvents& events, int shownTab) {
    Delays delays;
    std::vector<double> sentAt;
    for (int i = 0; i < keysTyped; ++i) {
        if (i > 0) pause(sentAt.back() + keySpacingMs - nowEpochMs());
        sentAt.push_back(windows.press({}, XK_a + static_cast<KeySym>(i)));
    }
    delays.sent = keysTyped;
    auto arrivedKeys = [&] { return events.all("keydown", shownTab); };
    // A frozen page takes its keys one at a time: wait while they still come.
    for (std::size_t seen = 0; seen < static_cast<std::size_t>(keysTyped);) {
        if (!events.await([&] { return arrivedKeys().size() > seen; }, straggler)) break;
        seen = arrivedKeys().size();
    }
    for (const auto& keydown : arrivedKeys()) {
        const std::string key = keydown.value("key", "");
        if (key.size() != 1 || key[0] < 'a' || key[0] >= 'a' + keysTyped) continue;
        delays.arrived.push_back(keydown.value("at", 0.0) - sentAt[static_cast<std::size_t>(key[0] - 'a')]);
    }
    return delays;
}

// Between the second and third tab, never onto the first.
Delays switchTabs(WindowWatch& windows, const PageEvents& events, int second, int third) {
    Delays delays;
    int shown = third;
    for (int i = 0; i < tabSwitches; ++i) {
        const int target = shown == third ? second : third;
        const std::size_t before = events.all("visible", target).size();
        const double sent = target == second ? windows.press({XK_Control_L, XK_Shift_L}, XK_Tab)
                                             : windows.press({XK_Control_L}, XK_Tab);
        ++delays.sent;
        // A switch that does not come leaves the rest untried; waiting for each costs minutes.
        if (!events.await([&] { return events.all("visible", target).size() > before; }, straggler)) break;
        delays.arrived.push_back(events.all("visible", target)[before].value("at", 0.0) - sent);
        shown = target;
        pause(keySpacingMs);
    }
    return delays;
}

Run runOnce(DevServer& server, const Program& program, bool busy, const std::string& run,
            const SharedShaderCache& shaders) {
    ThrowawayProfile profile;
    const std::string base = server.baseUrl() + (busy ? "/busy/" : "/idle/") + run;
    std::vector<std::string> argv{program.path};
    if (program.kind == Kind::client) {
        profile.setClientBaseUrl(base);
    } else {
        argv.push_back(base + "/specs");
        argv.push_back("2");
    }
    WindowWatch windows;
    RunningProgram process(argv, profile, shaders);
    const PageEvents events(server, run);
    auto fail = [&](const std::string& what) { return std::runtime_error(program.name + ": " + what); };

    const auto first = events.loadedTab(1);
    if (!first) throw fail("the first tab did not load");
    std::optional<std::pair<Window, double>> window;
    if (!events.await([&] { return (window = windows.mapped(program.windowTitle)).has_value(); })) {
        throw fail("no window");
    }
    windows.focus(window->first);
    // The bare program opens its second tab by itself once the first has loaded.
    if (program.kind == Kind::client) windows.press({XK_Control_L}, XK_t);
    const auto second = events.loadedTab(2);
    if (!second) throw fail("the second tab did not load");
    if (*second == *first) throw fail("both tabs count themselves as tab " + std::to_string(*first));

    Run figures;
    windows.focus(window->first);
    figures.keys = typeKeys(windows, events, *second);
    if (program.kind == Kind::client) {
        windows.press({XK_Control_L}, XK_t);
        const auto third = events.loadedTab(3);
        if (!third) throw fail("the third tab did not load");
        figures.switches = switchTabs(windows, events, *second, *third);
    }
    return figures;
}

struct RunFigures {
    std::optional<double> median, p90, max;
    double arrived = 0;
};

RunFigures figuresOf(const Delays& delays) {
    RunFigures f;
    f.arrived = static_cast<double>(delays.arrived.size());
    if (delays.arrived.empty()) return f;
    f.median = statsOf(delays.arrived).median;
    f.p90 = percentile(delays.arrived, 0.9);
    f.max = statsOf(delays.arrived).max;
    return f;
}

// printf pads by bytes; the labels' arrows are three.
std::string padded(const std::string& text, std::size_t width) {
    const auto shown = static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    return shown < width ? text + std::string(width - shown, ' ') : text;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    std::string client = ZEPHRA_BINARY, bare = BARE_WEBKIT_TABS;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--rounds") rounds = std::max(1, std::atoi(value.c_str()));
        else if (option == "--client") client = value;
        else if (option == "--bare") bare = value;
        else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--client PATH] [--bare PATH]\n", argv[0]);
            return 2;
        }
    }
    const std::vector<Program> programs{{Kind::client, "zephra-ai", client, "Zephra AI"},
                                        {Kind::bare, "bare WebKitGTK", bare, "Bare WebKit tabs"}};

    DevServer server;
    server.start(0);
    SharedShaderCache shaders;
    std::printf("load average at start: %s\n", loadAverage().c_str());
    // runs[busy][program] in round order
    std::map<bool, std::map<std::string, std::vector<Run>>> runs;
    int runNumber = 0;
    try {
        std::string warmed;
        for (const Program& program : programs) {
            try {
                runOnce(server, program, false, "warm" + std::to_string(++runNumber), shaders);
                warmed += (warmed.empty() ? "" : ", ") + program.name;
            } catch (const std::runtime_error& failure) {
                std::fprintf(stderr, "warming: %s\n", failure.what());
            }
        }
        std::printf("warmed, untimed, one run each on the page with its loop off: %s; shared shader cache %s\n",
                    warmed.c_str(), shaders.summary().c_str());
        for (int round = 0; round < rounds; ++round) {
            // Take turns, and change who goes first each round.
            for (bool busy : {round % 2 == 0, round % 2 != 0}) {
                for (std::size_t k = 0; k < programs.size(); ++k) {
                    const Program& program = programs[(k + static_cast<std::size_t>(round)) % programs.size()];
                    const std::string run = "r" + std::to_string(++runNumber);
                    Run figures;
                    try {
                        figures = runOnce(server, program, busy, run, shaders);
                    } catch (const std::runtime_error& failure) {
                        // One run that went wrong leaves a gap, not an empty table.
                        std::fprintf(stderr, "round %d: %s (load %s)\n", round + 1, failure.what(), loadAverage().c_str());
                        continue;
                    }
                    runs[busy][program.name].push_back(figures);
                    const RunFigures keys = figuresOf(figures.keys), switches = figuresOf(figures.switches);
                    std::fprintf(stderr,
                                 "round %d, %s, %s: keys %.0f/%d, median %.0f ms, max %.0f ms; switches %.0f/%d, "
                                 "median %.0f ms (load %s)\n",
                                 round + 1, program.name.c_str(), busy ? "busy tab" : "no busy tab", keys.arrived,
                                 figures.keys.sent, keys.median.value_or(-1), keys.max.value_or(-1), switches.arrived,
                                 figures.switches.sent, switches.median.value_or(-1), loadAverage().c_str());
                }
            }
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "busy_tab: %s\n", failure.what());
        return 1;
    }
    std::printf("load average at end: %s; %d rounds\n\n", loadAverage().c_str(), rounds);

    std::printf("%s", padded("figure: median (min-max) over rounds", 52).c_str());
    for (const auto& p : programs) std::printf(" | %-26s", p.name.c_str());
    std::printf(" | client / bare\n");
    using Pick = std::function<std::optional<double>(const Run&)>;
    auto row = [&](const std::string& label, bool busy, const Pick& pick, const char* unit) {
        std::map<std::string, Stats> stats;
        for (const auto& p : programs) {
            std::vector<double> values;
            for (const Run& r : runs[busy][p.name]) {
                if (auto value = pick(r)) values.push_back(*value);
            }
            stats[p.name] = statsOf(values);
        }
        std::printf("%s", padded(label, 52).c_str());
        for (const auto& p : programs) std::printf(" | %-26s", cell(stats[p.name], unit).c_str());
        const Stats& c = stats[programs[0].name];
        const Stats& b = stats[programs[1].name];
        if (c.count && b.count && b.median != 0) std::printf(" | %.2f\n", c.median / b.median);
        else std::printf(" | -\n");
    };
    auto rowsFor = [&](const std::string& what, const std::string& count, bool busy, auto delaysOf) {
        const std::string tail = busy ? ", busy tab" : ", no busy tab";
        row(what + ": median" + tail, busy, [&](const Run& r) { return figuresOf(delaysOf(r)).median; }, "ms");
        row(what + ": p90" + tail, busy, [&](const Run& r) { return figuresOf(delaysOf(r)).p90; }, "ms");
        row(what + ": max" + tail, busy, [&](const Run& r) { return figuresOf(delaysOf(r)).max; }, "ms");
        row(count + tail, busy, [&](const Run& r) {
            return delaysOf(r).sent ? std::optional(figuresOf(delaysOf(r)).arrived) : std::nullopt;
        }, "");
    };
    for (bool busy : {true, false}) {
        rowsFor("key → keydown", "keys arrived of " + std::to_string(keysTyped), busy,
                [](const Run& r) -> const Delays& { return r.keys; });
    }
    for (bool busy : {true, false}) {
        rowsFor("tab switch → visible", "switches seen of " + std::to_string(tabSwitches), busy,
                [](const Run& r) -> const Delays& { return r.switches; });
    }
    bool switched = false;
    for (const auto& [busy, byProgram] : runs) {
        const auto clientRuns = byProgram.find(programs[0].name);
        if (clientRuns == byProgram.end()) continue;
        for (const Run& r : clientRuns->second) switched = switched || !r.switches.arrived.empty();
    }
    if (!switched) {
        std::printf("\nno tab switch came: the client showed no other tab within %lld s of Ctrl+Shift+Tab\n",
                    static_cast<long long>(straggler.count()));
    }
    return 0;
}
