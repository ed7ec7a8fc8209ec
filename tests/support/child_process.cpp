/*
 * Runs a program as a child with its three standard streams on pipes, and reads its output without
 * blocking while the test's main context turns. Each wait goes through pumpUntil, whose check
 * drains both pipes: stdout is split into lines_ at each newline, with a partial line held in
 * outBuffer_, and stderr is kept whole in errText_. waitForLine hands out each stored line at most
 * once, moving nextLine_ past it. running reaps the child and records its exit code, which the
 * destructor uses to kill a child left running or to report faults from the stderr of one nobody
 * judged. TempProfile makes a throwaway folder tree for HOME and the XDG variables and removes it
 * afterwards.
 */
#include "tests/support/child_process.h"

#include "tests/support/gtk_pump.h"
#include "tests/support/program_exit.h"

#include <fcntl.h>
#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

extern char** environ;

namespace zephra::testing {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extraEnv) : argv0_(argv.at(0)) {
    signal(SIGPIPE, SIG_IGN);  // a child that died must fail the test, not kill it
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
    pid_ = fork();
    // In the child the pipe ends become fds 0, 1 and 2, and then every original pipe descriptor is
    // closed, so the parent's ends are not held open in the child and the parent can see end of
    // file.
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        // Set only in the child, on top of the inherited environment, replacing any variable of
        // the same name.
        for (const auto& [k, v] : extraEnv) setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // execv takes argv[0] as the path itself, with no PATH search; exit status 127 reports
        // that the exec did not happen.
        execv(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    stdin_ = in[1];
    stdout_ = out[0];
    stderr_ = err[0];
    // Non-blocking reads let drain take whatever is there and return at once, instead of waiting
    // for the child to write or close.
    fcntl(stdout_, F_SETFL, O_NONBLOCK);
    fcntl(stderr_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
    if (running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        ADD_FAILURE() << argv0_ << " still ran at the end of the test and was killed; end it the way a user would";
    } else if (!judged_) {
        for (const auto& line : faultLines(stderrText())) ADD_FAILURE() << argv0_ << ": " << line;
    }
    for (int fd : {stdin_, stdout_, stderr_}) {
        if (fd >= 0) close(fd);
    }
}

void ChildProcess::writeLine(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] auto written = write(stdin_, text.data(), text.size());
}

void ChildProcess::drain() {
    char buf[4096];
    ssize_t n;
    while ((n = read(stdout_, buf, sizeof buf)) > 0) outBuffer_.append(buf, static_cast<std::size_t>(n));
    while ((n = read(stderr_, buf, sizeof buf)) > 0) errText_.append(buf, static_cast<std::size_t>(n));
    // For example, outBuffer_ holding "a\nb" yields the line "a" and keeps "b" until its newline
    // arrives.
    std::size_t nl;
    while ((nl = outBuffer_.find('\n')) != std::string::npos) {
        lines_.push_back(outBuffer_.substr(0, nl));
        outBuffer_.erase(0, nl + 1);
    }
}

bool ChildProcess::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return testing::pumpUntil(done, timeout);
}

std::optional<std::string> ChildProcess::waitForLine(const std::function<bool(const std::string&)>& match,
                                                     std::chrono::milliseconds timeout) {
    std::optional<std::string> found;
    pumpUntil(
        [&] {
            drain();
            // nextLine_ also moves past lines that do not match, so a later call never sees them;
            // the matching line is consumed by the post-increment.
            for (; nextLine_ < lines_.size(); ++nextLine_) {
                if (match(lines_[nextLine_])) {
                    found = lines_[nextLine_++];
                    return true;
                }
            }
            return false;
        },
        timeout);
    return found;
}

bool ChildProcess::running() {
    if (exitCode_) return false;
    int status = 0;
    // Once the child is reaped, exitCode_ caches the status, because a second waitpid for it would
    // find nothing. A death by signal counts as 128 plus the signal, so SIGKILL (9) gives 137.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    pumpUntil([&] {
        drain();
        return !running();
    }, timeout);
    // A last drain picks up output written just before exit; exitCode_ is still empty if the
    // timeout came first.
    drain();
    return exitCode_;
}

const std::string& ChildProcess::stderrText() {
    drain();
    return errText_;
}

TempProfile::TempProfile() {
    char pattern[] = "/tmp/zephra-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    for (const char* sub : {"home", "config", "data", "cache", "runtime"}) std::filesystem::create_directories(root_ + "/" + sub);
    // owner_all replaces the mode with 0700, which the XDG base directory spec requires of the
    // runtime folder.
    std::filesystem::permissions(root_ + "/runtime", std::filesystem::perms::owner_all);
}

TempProfile::~TempProfile() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

std::map<std::string, std::string> TempProfile::environment() const {
    // The test passes these as extraEnv, so the child keeps the rest of its inherited environment.
    return {{"HOME", root_ + "/home"},
            {"XDG_CONFIG_HOME", root_ + "/config"},
            {"XDG_DATA_HOME", root_ + "/data"},
            {"XDG_CACHE_HOME", root_ + "/cache"},
            {"XDG_RUNTIME_DIR", root_ + "/runtime"},
            {"GTK_A11Y", "none"}};
}

}  // namespace zephra::testing
