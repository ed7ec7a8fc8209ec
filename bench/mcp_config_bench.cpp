// Status, install and remove of the "zephra" entry on real files the size of a heavy user's
// ~/.claude.json, next to python3's json.load plus json.dump(indent=2) of the same file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "app/mcp_config/config_env.h"
#include "app/mcp_config/local_config_fs.h"
#include "app/mcp/mcp_installer.h"

namespace {

namespace fs = std::filesystem;
using zephra::app::mcp::ConfigEnv;
using zephra::app::mcp::LocalConfigFs;
using zephra::app::mcp::McpInstaller;
using zephra::app::mcp::McpTarget;

// The zephra entry's URL is built from this base, and status checks against the same base.
constexpr const char* serverBase = "https://app.zephra.ai";
// The same token is written into the generated file and passed to install.
const std::string token(40, 't');

// Words of prompts and pasted text: escapes, accents, CJK and emoji among plain ASCII.
const char* const words[] = {"refactor", "the",     "parser",   "so",       "that",    "\"quoted\"",
                             "C:\\path\\to\\file",  "line\nbreak", "tab\tstop", "naïve",   "Grüße",
                             "日本語のテキスト",     "emoji 🚀",  "δοκιμή",   "bell\u0007", "{json}", "const x = 1;"};

// Draws wordCount words uniformly, with repeats, and joins them with single spaces.
std::string sentence(std::mt19937& random, int wordCount) {
    std::uniform_int_distribution<std::size_t> pick(0, std::size(words) - 1);
    std::string text;
    for (int i = 0; i < wordCount; ++i) {
        if (i) text += ' ';
        text += words[pick(random)];
    }
    return text;
}

// count draws from 0 to 12, so a project has 0 to 12 history entries. Every third one (i = 0, 3,
// 6…) carries a 150-word paste.
nlohmann::ordered_json project(std::mt19937& random) {
    std::uniform_int_distribution<int> count(0, 12);
    std::uniform_real_distribution<double> cost(0, 25);
    nlohmann::ordered_json p;
    p["allowedTools"] = {"Bash(git status)", "Bash(npm test:*)", "Edit"};
    p["history"] = nlohmann::ordered_json::array();
    for (int i = 0, n = count(random); i < n; ++i) {
        nlohmann::ordered_json entry;
        entry["display"] = sentence(random, 20);
        entry["pastedContents"] = nlohmann::ordered_json::object();
        if (i % 3 == 0) {
            entry["pastedContents"]["1"] = {{"id", 1}, {"type", "text"}, {"content", sentence(random, 150)}};
        }
        p["history"].push_back(entry);
    }
    p["mcpContextUris"] = nlohmann::ordered_json::array();
    p["mcpServers"] = nlohmann::ordered_json::object();
    p["enabledMcpjsonServers"] = nlohmann::ordered_json::array();
    p["hasTrustDialogAccepted"] = true;
    p["projectOnboardingSeenCount"] = count(random);
    p["lastCost"] = cost(random);
    p["lastAPIDuration"] = static_cast<int>(cost(random) * 40000);
    p["lastDuration"] = cost(random) * 1e-7;
    p["lastLinesAdded"] = count(random) * 37;
    p["lastSessionId"] = nullptr;
    p["lastModelUsage"]["claude-sonnet-4"] = {{"inputTokens", static_cast<std::int64_t>(cost(random) * 1e6)},
                                              {"outputTokens", count(random) * 1000},
                                              {"costUSD", cost(random) / 3}};
    return p;
}

// A file of about `size` bytes holding the Claude Code entry for serverBase.
std::string configText(std::size_t size) {
    // The fixed seed makes both files come out the same on every run.
    std::mt19937 random(20240611);
    nlohmann::ordered_json document;
    document["numStartups"] = 412;
    document["installMethod"] = "global";
    document["autoUpdates"] = true;
    document["userID"] = std::string(64, 'a');
    document["firstStartTime"] = "2025-01-02T03:04:05.678Z";
    document["projects"] = nlohmann::ordered_json::object();
    // The estimate starts at 200 for the top-level fields and adds each project's indented dump
    // plus 40 for its key. It stops once it reaches size, and the zephra entry and the changelog
    // are added after that.
    std::size_t estimate = 200;
    for (int i = 0; estimate < size; ++i) {
        auto p = project(random);
        estimate += p.dump(2).size() + 40;
        document["projects"]["/home/user/src/project-" + std::to_string(i)] = std::move(p);
    }
    document["mcpServers"]["filesystem"] = {{"type", "stdio"}, {"command", "npx"}, {"args", {"-y", "fs-server"}}};
    // The url and token match serverBase and token, so BM_Status finds the entry installed and
    // matching.
    document["mcpServers"]["zephra"] = {{"type", "http"},
                                        {"url", std::string(serverBase) + "/mcp"},
                                        {"headers", {{"Authorization", "Bearer " + token}}}};
    document["cachedChangelog"] = sentence(random, 400);
    return document.dump(2) + "\n";
}

class Workspace {
public:
    // mkdtemp fills in the XXXXXX in place, and nothing can run without it, hence the abort. Sizes
    // are decimal megabytes. original.json is the untouched copy that restore puts back.
    Workspace() {
        std::string pattern = (fs::temp_directory_path() / "mcp-config-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        for (std::size_t megabytes : {1, 20}) {
            const fs::path folder = root_ / std::to_string(megabytes);
            fs::create_directories(folder);
            std::ofstream(folder / ".claude.json", std::ios::binary) << configText(megabytes * 1000 * 1000);
            std::ofstream(folder / "original.json", std::ios::binary)
                << std::ifstream(folder / ".claude.json", std::ios::binary).rdbuf();
        }
    }
    // Runs at static destruction, after all benchmarks have finished.
    ~Workspace() { fs::remove_all(root_); }

    fs::path folder(std::size_t megabytes) const { return root_ / std::to_string(megabytes); }
    // HOME points at the size's folder, so the installer looks for its files there and not in the
    // real home.
    McpInstaller installer(std::size_t megabytes) const {
        return McpInstaller(ConfigEnv::fromLinuxVariables({{"HOME", folder(megabytes).string()}}),
                            std::make_shared<LocalConfigFs>());
    }
    // Puts back the generated file with the zephra entry, whatever an earlier benchmark left
    // behind.
    void restore(std::size_t megabytes) const {
        fs::copy_file(folder(megabytes) / "original.json", folder(megabytes) / ".claude.json",
                      fs::copy_options::overwrite_existing);
    }

private:
    fs::path root_;
};

// Built on first use, during a benchmark's setup and outside any timed loop.
Workspace& workspace() {
    static Workspace instance;
    return instance;
}

// Throughput counts the original file's bytes once per iteration. For example, 20 iterations on a
// 1 MB file count 20 MB.
void setBytes(benchmark::State& state) {
    const auto size = fs::file_size(workspace().folder(static_cast<std::size_t>(state.range(0))) / "original.json");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_Status(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    workspace().restore(megabytes);
    const McpInstaller installer = workspace().installer(megabytes);
    for (auto _ : state) {
        const auto status = installer.status(McpTarget::claudeCode, serverBase);
        // An entry that is missing or has the wrong URL marks the benchmark as failed instead of
        // timing a different path.
        if (!status.installed || !status.urlMatches) state.SkipWithError("entry not found");
        benchmark::DoNotOptimize(status);
    }
    setBytes(state);
}

void BM_Install(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    workspace().restore(megabytes);
    // Every iteration after the first runs against the file the previous iteration wrote.
    McpInstaller installer = workspace().installer(megabytes);
    for (auto _ : state) {
        benchmark::DoNotOptimize(installer.install(McpTarget::claudeCode, false, serverBase, token));
    }
    setBytes(state);
}

void BM_Remove(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    McpInstaller installer = workspace().installer(megabytes);
    for (auto _ : state) {
        // The restore is kept out of the timing, so each timed remove starts from a file that has
        // the entry.
        state.PauseTiming();
        workspace().restore(megabytes);
        state.ResumeTiming();
        benchmark::DoNotOptimize(installer.remove(McpTarget::claudeCode, false));
    }
    setBytes(state);
}

// Python reports the time of the round trip itself, without its start-up.
void BM_PythonRoundTrip(benchmark::State& state) {
    // A whole python3 process runs every iteration. UseManualTime means only the printed
    // perf_counter span is reported, and that span includes reading and writing the files. The
    // output goes to python.json, so original.json stays as it was.
    const fs::path folder = workspace().folder(static_cast<std::size_t>(state.range(0)));
    const std::string command =
        "python3 -c 'import json, sys, time\n"
        "start = time.perf_counter()\n"
        "with open(sys.argv[1], encoding=\"utf-8\") as f: document = json.load(f)\n"
        "with open(sys.argv[2], \"w\", encoding=\"utf-8\") as f: json.dump(document, f, indent=2)\n"
        "print(time.perf_counter() - start)' '" +
        (folder / "original.json").string() + "' '" + (folder / "python.json").string() + "'";
    for (auto _ : state) {
        // pclose runs when python goes out of scope, so each iteration waits for its process to
        // finish. A failed start or no output line marks the benchmark as failed and stops the
        // loop.
        std::unique_ptr<FILE, int (*)(FILE*)> python(::popen(command.c_str(), "r"), ::pclose);
        char line[64] = {};
        if (!python || !std::fgets(line, sizeof line, python.get())) {
            state.SkipWithError("python3 did not run");
            break;
        }
        state.SetIterationTime(std::strtod(line, nullptr));
    }
    setBytes(state);
}

}  // namespace

// Each benchmark runs with 1 and 20 as state.range(0), which is the megabyte folder to use.
BENCHMARK(BM_Status)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Install)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Remove)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PythonRoundTrip)->Arg(1)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
