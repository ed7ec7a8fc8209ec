/*
 * Copies each argument after the program path, stopping at a null entry, and replaces invalid
 * UTF-8 with empty strings.
 */
#include "host/linux/process_arguments.h"

#include <glib.h>

namespace zephra::host {

std::vector<std::string> applicationArguments(int argc, char** argv) {
    std::vector<std::string> out;
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        out.emplace_back(g_utf8_validate(argv[i], -1, nullptr) ? argv[i] : "");
    }
    return out;
}

}  // namespace zephra::host
