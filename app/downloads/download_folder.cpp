#include "app/downloads/download_folder.h"

#include <glib.h>

#include <cstdlib>

namespace zephra::app {

std::string downloadFolder() {
    const char* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    const char* home = std::getenv("HOME");
    // GLib names the home folder itself when nothing is configured; files never go there.
    if (configured && g_path_is_absolute(configured) && (!home || std::string(configured) != home)) return configured;
    const std::string base = home && g_path_is_absolute(home) ? home : g_get_home_dir();
    return base + "/Downloads";
}

}  // namespace zephra::app
