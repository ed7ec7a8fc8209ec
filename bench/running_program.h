#pragma once
// A program a bench starts under a throwaway profile and the bench-wide shader cache, with
// its output silenced or (stdout only) in a file; ended with SIGTERM when it goes out of scope.
#include <gio/gio.h>
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/shared_shader_cache.h"
#include "bench/throwaway_profile.h"

namespace zephra::bench {

class RunningProgram {
public:
    // Throws std::runtime_error when the program cannot start. An empty `stdoutFile` drops stdout.
    RunningProgram(const std::vector<std::string>& argv, const ThrowawayProfile& profile, const SharedShaderCache& shaders,
                   const std::filesystem::path& stdoutFile = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t pid() const { return pid_; }
    // Epoch milliseconds taken just before the spawn.
    double launchedAt() const { return launchedAt_; }

private:
    GSubprocess* process_ = nullptr;
    pid_t pid_ = 0;
    double launchedAt_ = 0;
};

}  // namespace zephra::bench
