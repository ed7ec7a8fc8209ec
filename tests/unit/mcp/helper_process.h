#pragma once
// Starts the installer helper program (tests/unit/mcp/mcp_config_helper.cpp).
#include <grp.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace zephra::app::mcp::testing {

inline constexpr const char* helperServerBase = "https://app.zephra.ai";
inline constexpr const char* helperToken = "tok-from-helper";

inline std::vector<std::string> helperArguments(const std::string& program, const std::string& mode,
                                                const std::string& home) {
    return {program, mode, home, helperServerBase, helperToken};
}

inline std::vector<char*> argvOf(std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    return argv;
}

// The child's process id, or -1.
inline pid_t startHelper(const std::string& program, const std::string& mode, const std::string& home) {
    auto arguments = helperArguments(program, mode, home);
    auto argv = argvOf(arguments);
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// Runs the helper once as another user; answers its wait status.
inline int runHelperAs(uid_t user, gid_t group, const std::string& program, const std::string& mode,
                       const std::string& home) {
    auto arguments = helperArguments(program, mode, home);
    auto argv = argvOf(arguments);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0) ::_exit(126);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = -1;
    if (pid > 0) ::waitpid(pid, &status, 0);
    return status;
}

}  // namespace zephra::app::mcp::testing
