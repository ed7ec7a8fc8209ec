#include "app/downloads/could_run_programs.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "app/support/text.h"

namespace zephra::app {
namespace {

// Names that run something when opened, whatever type the desktop's database gives them.
constexpr std::array runnableExtensions = {
    "appimage", "bash", "bat", "cmd", "com", "csh", "desktop", "exe", "fish", "jar", "js", "ksh", "lua", "mjs",
    "msi", "php", "pl", "ps1", "py", "pyw", "rb", "run", "scr", "sh", "tcl", "vbs", "wsf", "zsh",
};

// Types whose handlers start programs, though GLib does not count them as executable.
constexpr std::array runnableTypes = {
    "application/x-desktop", "application/x-ms-dos-executable", "application/x-msdownload", "application/x-msi",
    "application/x-ms-shortcut", "application/x-java-archive", "application/x-java-jnlp-file",
};

bool runnableName(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = asciiLowerCase(std::string_view(name).substr(dot + 1));
    return std::find(runnableExtensions.begin(), runnableExtensions.end(), extension) != runnableExtensions.end();
}

bool runnableType(const char* type) {
    if (g_content_type_can_be_executable(type)) return true;
    return std::any_of(runnableTypes.begin(), runnableTypes.end(), [type](const char* runnable) {
        return g_content_type_is_a(type, runnable);
    });
}

}  // namespace

bool couldRunPrograms(const std::string& path) {
    if (runnableName(path)) return true;
    // The type the launcher itself will see: by name, and by content where the name says little.
    GFile* file = g_file_new_for_path(path.c_str());
    GFileInfo* info =
        g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    g_object_unref(file);
    const char* type = info ? g_file_info_get_content_type(info) : nullptr;
    const bool runnable = !type || runnableType(type);
    if (info) g_object_unref(info);
    return runnable;
}

}  // namespace zephra::app
