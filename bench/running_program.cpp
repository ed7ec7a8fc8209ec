/*
 * Starts one benchmarked program as a GLib subprocess with the run's throwaway profile and the
 * shared shader cache applied, and records the epoch time of the launch and the child's pid. When
 * the object is destroyed it stops the program: it sends SIGTERM, gives it ten seconds while
 * turning the main context, then force-kills it and waits up to 180 more seconds for the exit to
 * be seen. Stderr is always discarded; stdout is discarded unless a file path is given.
 */
#include "bench/running_program.h"

#include <signal.h>

#include <chrono>
#include <stdexcept>

#include "bench/bench_figures.h"
#include "devserver/turn_main_context.h"

namespace zephra::bench {

using zephra::devserver::turnMainContextUntil;

RunningProgram::RunningProgram(const std::vector<std::string>& argv, const ThrowawayProfile& profile,
                               const SharedShaderCache& shaders, const std::filesystem::path& stdoutFile) {
    std::vector<const char*> cargv;
    for (const auto& a : argv) cargv.push_back(a.c_str());
    cargv.push_back(nullptr);
    auto flags = G_SUBPROCESS_FLAGS_STDERR_SILENCE;
    if (stdoutFile.empty()) flags = GSubprocessFlags(flags | G_SUBPROCESS_FLAGS_STDOUT_SILENCE);
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(flags);
    if (!stdoutFile.empty()) g_subprocess_launcher_set_stdout_file_path(launcher, stdoutFile.c_str());
    profile.applyTo(launcher);
    shaders.applyTo(launcher);
    GError* error = nullptr;
    // Taken just before the spawn, so every launch figure includes the child's own start-up.
    launchedAt_ = nowEpochMs();
    process_ = g_subprocess_launcher_spawnv(launcher, cargv.data(), &error);
    g_object_unref(launcher);
    if (!process_) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("cannot start " + argv.front() + ": " + message);
    }
    // The identifier is the child's pid as text, and it is parsed to a number here.
    pid_ = static_cast<pid_t>(std::stoi(g_subprocess_get_identifier(process_)));
}

RunningProgram::~RunningProgram() {
    g_subprocess_send_signal(process_, SIGTERM);
    bool exited = false;
    g_subprocess_wait_async(
        process_, nullptr, [](GObject*, GAsyncResult*, gpointer flag) { *static_cast<bool*>(flag) = true; }, &exited);
    if (!turnMainContextUntil([&] { return exited; }, std::chrono::seconds(10))) g_subprocess_force_exit(process_);
    turnMainContextUntil([&] { return exited; }, std::chrono::seconds(180));
    g_object_unref(process_);
}

}  // namespace zephra::bench
