/*
 * Reads the request once and removes the variable so child processes never inherit it.
 */
#include "host/linux/start_in_tray.h"

#include <glib.h>

#include <string>

namespace zephra::host {

bool takeStartInTrayRequest() {
    const char* value = g_getenv(startInTrayVariable);
    const bool requested = value && std::string(value) == "1";
    g_unsetenv(startInTrayVariable);
    return requested;
}

}  // namespace zephra::host
