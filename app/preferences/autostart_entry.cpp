/*
 * Builds, writes and removes the login entry that starts the program. The entry's text comes from
 * autostartEntryText, whose Exec line is the program path escaped by execArgument, with an env
 * assignment in front when starting in the tray is chosen. writeAutostartEntry replaces the file
 * whole through a temporary file beside it, so a reader sees either the old entry or the new one,
 * never a half-written file.
 */
#include "app/preferences/autostart_entry.h"

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/file_replacement.h"

namespace zephra::app {
namespace {

constexpr const char* entryFileName = "ai.zephra.ZephraAI.desktop";
// Read by the host at start and removed there, so nothing it starts inherits it.
constexpr const char* startInTrayAssignment = "ZEPHRA_START_IN_TRAY=1";

// One argument of an Exec line: quoted when it holds anything beyond plain path
// characters, with the characters the Desktop Entry format reserves inside quotes escaped; the
// backslashes of that are escaped once more, since the key's value is a string.
std::string execArgument(const std::string& argument) {
    // Plain means non-empty and made only of ASCII letters, digits and the listed characters; an
    // empty argument is quoted and comes out as a pair of quotes.
    const bool plain = !argument.empty() && std::all_of(argument.begin(), argument.end(), [](char c) {
        return g_ascii_isalnum(c) || std::strchr("/._+-=", c);
    });
    if (plain) return argument;
    std::string quoted = "\"";
    for (char c : argument) {
        // Each reserved character gets two backslashes, one for the Exec quoting, doubled by the
        // string-value escaping: a path /a$b comes out as "/a\\$b".
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
        // A literal percent sign is doubled so it is not read as a field code; it takes no
        // backslash.
        if (c == '%') {
            quoted += "%%";
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

std::string autostartEntryPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored just like an unset one, and the home folder's .config
    // is used.
    const std::string base = config && g_path_is_absolute(config) ? config : std::string(g_get_home_dir()) + "/.config";
    return base + "/autostart/" + entryFileName;
}

std::string runningProgramPath() {
    gchar* path = g_file_read_link("/proc/self/exe", nullptr);
    // When /proc/self/exe cannot be read, the bare program name is written instead.
    std::string result = path ? path : "zephra-ai";
    g_free(path);
    return result;
}

std::string autostartEntryText(const std::string& program, bool startInTray) {
    std::string exec = execArgument(program);
    // For example, /usr/bin/zephra-ai with the tray choice gives Exec=env ZEPHRA_START_IN_TRAY=1
    // /usr/bin/zephra-ai.
    if (startInTray) exec = std::string("env ") + startInTrayAssignment + " " + exec;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Zephra AI\n"
           "Comment=Starts Zephra AI when you log in\n"
           "Exec=" + exec + "\n"
           "Icon=ai.zephra.ZephraAI\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::optional<std::string> writeAutostartEntry(const std::string& entryPath, const std::string& program, bool startInTray) {
    const std::string folder = std::filesystem::path(entryPath).parent_path();
    // The folder is made with mode 0700 only where it does not exist yet.
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return "cannot make " + folder + ": " + std::strerror(errno);
    std::string temporary;
    const int fd = common::createTemporaryBeside(entryPath, temporary);
    if (fd < 0) return "cannot write in " + folder + ": " + std::strerror(errno);
    // Each step after a failure is skipped, and error keeps the first errno, read before close can
    // change it.
    int error = common::writeAll(fd, autostartEntryText(program, startInTray));
    if (!error && ::fchmod(fd, 0644) != 0) error = errno;
    if (!error && ::fsync(fd) != 0) error = errno;
    ::close(fd);
    // rename replaces the entry in one step, so the old file stays whole until the new one is
    // complete and synced.
    if (!error && ::rename(temporary.c_str(), entryPath.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temporary.c_str());
        return "cannot write " + entryPath + ": " + std::strerror(error);
    }
    // The folder is synced so that the rename itself survives a crash.
    common::syncFolder(folder);
    return std::nullopt;
}

std::optional<std::string> removeAutostartEntry(const std::string& entryPath) {
    // A missing entry counts as removed, so turning the option off twice is not a failure.
    if (::unlink(entryPath.c_str()) != 0 && errno != ENOENT) return "cannot remove " + entryPath + ": " + std::strerror(errno);
    return std::nullopt;
}

bool autostartEntryExists(const std::string& entryPath) {
    std::error_code ec;
    // The error_code form never throws; a path that cannot be checked reads as no entry.
    return std::filesystem::is_regular_file(entryPath, ec);
}

}  // namespace zephra::app
