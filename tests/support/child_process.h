#pragma once
// A real child process with piped stdin/stdout/stderr, for tests that run the program.
// Waiting turns the test's own GLib main context, so fakes on the bus keep answering.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zephra::testing {

// Upper bound for waits; a guard against hangs, not a timing assertion.
inline constexpr std::chrono::seconds patience{30};

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extraEnv);
    // A child that still runs is killed, and one whose ending nobody judged (endsCleanly in
    // program_exit.h) has its stderr read for faults: either fails the test.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void writeLine(const std::string& line);
    // The first stdout line (since the last match) that satisfies `match`.
    std::optional<std::string> waitForLine(const std::function<bool(const std::string&)>& match,
                                           std::chrono::milliseconds timeout = patience);
    std::optional<std::string> waitForPrefix(const std::string& prefix) {
        return waitForLine([&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = patience);
    bool running();
    // Runs the test's main context while waiting until `done` holds or time runs out.
    static bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = patience);

    const std::string& stderrText();
    pid_t pid() const { return pid_; }
    void markJudged() { judged_ = true; }

private:
    void drain();

    std::string argv0_;
    pid_t pid_ = -1;
    int stdin_ = -1, stdout_ = -1, stderr_ = -1;
    std::string outBuffer_, errText_;
    std::vector<std::string> lines_;
    std::size_t nextLine_ = 0;
    std::optional<int> exitCode_;
    bool judged_ = false;
};

// A throwaway HOME and XDG_* folders, removed afterwards.
class TempProfile {
public:
    TempProfile();
    ~TempProfile();
    const std::string& root() const { return root_; }
    std::map<std::string, std::string> environment() const;

private:
    std::string root_;
};

}  // namespace zephra::testing
