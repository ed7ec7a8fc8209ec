#include "tests/support/process_tree.h"

#include <dirent.h>

#include <fstream>
#include <sstream>
#include <string>

namespace zephra::testing {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::vector<pid_t> processTreeOf(pid_t root) {
    std::vector<pid_t> tree;
    std::vector<pid_t> pending{root};
    while (!pending.empty()) {
        const pid_t pid = pending.front();
        pending.erase(pending.begin());
        tree.push_back(pid);
        const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
        DIR* dir = opendir(tasks.c_str());
        if (!dir) continue;
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            std::istringstream children(readFile(tasks + "/" + entry->d_name + "/children"));
            for (pid_t child; children >> child;) pending.push_back(child);
        }
        closedir(dir);
    }
    return tree;
}

std::set<pid_t> webProcessesUnder(pid_t root) {
    std::set<pid_t> found;
    for (pid_t pid : processTreeOf(root)) {
        if (readFile("/proc/" + std::to_string(pid) + "/comm").rfind("WebKitWebProces", 0) == 0) found.insert(pid);
    }
    return found;
}

std::uint64_t pssKiB(pid_t pid) {
    std::istringstream rollup(readFile("/proc/" + std::to_string(pid) + "/smaps_rollup"));
    for (std::string line; std::getline(rollup, line);) {
        if (line.rfind("Pss:", 0) == 0) return std::stoull(line.substr(4));
    }
    return 0;
}

std::uint64_t treePssKiB(pid_t root) {
    std::uint64_t total = 0;
    for (pid_t pid : processTreeOf(root)) total += pssKiB(pid);
    return total;
}

}  // namespace zephra::testing
