#pragma once
// A program's processes as the kernel lists them: its descendants (WebKit's web processes sit
// below sandbox helpers) and their proportional memory.
#include <sys/types.h>

#include <cstdint>
#include <set>
#include <vector>

namespace zephra::testing {

// `root` and every descendant, parents before children.
std::vector<pid_t> processTreeOf(pid_t root);
// WebKit's web processes among them.
std::set<pid_t> webProcessesUnder(pid_t root);
// Proportional set size in KiB, 0 for a process that is gone.
std::uint64_t pssKiB(pid_t pid);
std::uint64_t treePssKiB(pid_t root);

}  // namespace zephra::testing
