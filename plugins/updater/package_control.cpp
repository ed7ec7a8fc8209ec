/*
 * Reads a Debian package's Package, Version and Architecture fields by running dpkg-deb on it and
 * parsing what it prints. readPackageControl starts the process with its output piped and its
 * errors discarded, reads a bounded answer, and waits for the exit status. Only then does it hand
 * the text to parseFields. parseFields accepts nothing but single-line "Name: value" entries for
 * exactly those three names, each given once.
 */
#include "plugins/updater/package_control.h"

#include <gio/gio.h>

#include <memory>
#include <sstream>

namespace zephra::plugins::updater {
namespace {

// dpkg is essential on Debian systems, and only those install this program's packages.
constexpr const char* dpkgDeb = "/usr/bin/dpkg-deb";
// The most output accepted from dpkg-deb; a larger answer makes readPackageControl return nothing.
constexpr std::size_t maxAnswerBytes = 64 * 1024;

// Fills only an empty field, so a field given twice refuses the whole answer instead of
// overwriting the first value.
bool setOnce(std::optional<std::string>& field, std::string value) {
    if (field) return false;
    field = std::move(value);
    return true;
}

std::optional<PackageControl> parseFields(const std::string& answer) {
    std::optional<std::string> package, version, architecture;
    std::istringstream lines(answer);
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        // A continuation line, or anything else that is not "Name: value".
        if (colon == std::string::npos || colon == 0 || line.front() == ' ' || line.front() == '\t') return std::nullopt;
        const std::string name = line.substr(0, colon);
        // Trims blanks after the colon, and blanks or a trailing carriage return at the end:
        // "Version: 1.2-3\r" gives "1.2-3", while "Version:   " gives an empty value, which is
        // refused below.
        const auto first = line.find_first_not_of(" \t", colon + 1);
        const auto last = line.find_last_not_of(" \t\r");
        std::string value = first == std::string::npos || last < first ? "" : line.substr(first, last - first + 1);
        // Field names compare without case.
        std::optional<std::string>* field = nullptr;
        if (g_ascii_strcasecmp(name.c_str(), "Package") == 0) field = &package;
        else if (g_ascii_strcasecmp(name.c_str(), "Version") == 0) field = &version;
        else if (g_ascii_strcasecmp(name.c_str(), "Architecture") == 0) field = &architecture;
        // An unknown field name, an empty value or a repeated field each reject the whole answer.
        if (!field || value.empty() || !setOnce(*field, std::move(value))) return std::nullopt;
    }
    if (!package || !version || !architecture) return std::nullopt;
    return PackageControl{*package, *version, *architecture};
}

}  // namespace

std::optional<PackageControl> readPackageControl(const std::string& packagePath) {
    // A relative path is refused before any process starts.
    if (!g_path_is_absolute(packagePath.c_str())) return std::nullopt;
    // An argument vector, no shell; "--" ends the options whatever the path.
    const char* argv[] = {dpkgDeb, "--field", "--", packagePath.c_str(), "Package", "Version", "Architecture", nullptr};
    GError* error = nullptr;
    std::unique_ptr<GSubprocess, decltype(&g_object_unref)> process(
        g_subprocess_newv(argv, static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE),
                          &error),
        g_object_unref);
    // When the process cannot start, g_subprocess_newv has set error, which is logged and then
    // freed here.
    if (!process) {
        g_printerr("[update] %s cannot run: %s\n", dpkgDeb, error->message);
        g_error_free(error);
        return std::nullopt;
    }
    // One byte more than allowed tells an answer that is too long.
    std::string answer(maxAnswerBytes + 1, '\0');
    gsize read = 0;
    // read_all keeps reading until the pipe closes or the buffer is full, so reading all
    // maxAnswerBytes + 1 bytes means the answer was too long.
    const bool complete =
        g_input_stream_read_all(g_subprocess_get_stdout_pipe(process.get()), answer.data(), answer.size(), &read, nullptr, nullptr);
    answer.resize(read);
    // After an incomplete or overlong read, dpkg-deb may still be writing into a pipe nobody
    // reads, so it is killed first and the wait below can return.
    if (!complete || read > maxAnswerBytes) g_subprocess_force_exit(process.get());
    // The exit status counts as well as the output: an unsuccessful exit discards whatever was
    // read.
    const bool succeeded = g_subprocess_wait(process.get(), nullptr, nullptr) && g_subprocess_get_successful(process.get());
    if (!complete || read > maxAnswerBytes || !succeeded) return std::nullopt;
    return parseFields(answer);
}

}  // namespace zephra::plugins::updater
