#include "plugins/web_view/process_groups.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace zephra::plugins::web_view {
namespace {

// What one tab of a single-page application costs in its own process, whole.
constexpr std::size_t typicalProcessMiB = 160;
constexpr std::size_t fewestProcesses = 4;
constexpr std::size_t mostProcesses = 64;

}  // namespace

ProcessGroups::ProcessGroups(std::size_t processLimit, std::size_t pairingFrom, StillOn stillOn)
    : limit_(std::max<std::size_t>(1, processLimit)), pairingFrom_(pairingFrom), stillOn_(std::move(stillOn)) {}

std::vector<ProcessGroups::View> ProcessGroups::liveMembers(const Group& group) const {
    std::vector<View> live;
    for (View member : group.members) {
        if (stillOn_(member, group.origin)) live.push_back(member);
    }
    return live;
}

ProcessGroups::View ProcessGroups::partnerFor(const std::string& origin) {
    std::size_t processes = 0;
    const Group* fewest = nullptr;
    std::size_t fewestCount = 0;
    const Group* newest = nullptr;
    const Group* pairable = nullptr;
    for (const Group& group : groups_) {
        const auto live = liveMembers(group);
        if (live.empty()) continue;
        ++processes;
        newest = &group;
        if (group.origin != origin) continue;
        if (!fewest || live.size() < fewestCount) {
            fewest = &group;
            fewestCount = live.size();
        }
        if (!pairable && live.size() < viewsPerPairedProcess) pairable = &group;
    }
    if (!fewest) return nullptr;
    if (processes >= limit_) return liveMembers(*fewest).front();
    // The process started last is still busy with its first page; a page joining it would
    // wait behind that one.
    if (processes >= pairingFrom_ && pairable && pairable != newest) return liveMembers(*pairable).front();
    return nullptr;
}

void ProcessGroups::add(const std::string& origin, View view, View partner) {
    if (partner) {
        for (Group& group : groups_) {
            if (std::find(group.members.begin(), group.members.end(), partner) != group.members.end()) {
                group.members.push_back(view);
                return;
            }
        }
    }
    groups_.push_back({origin, {view}});
}

void ProcessGroups::remove(View view) {
    for (Group& group : groups_) std::erase(group.members, view);
    std::erase_if(groups_, [](const Group& group) { return group.members.empty(); });
}

std::vector<ProcessGroups::View> ProcessGroups::sharingWith(View view) const {
    for (const Group& group : groups_) {
        if (std::find(group.members.begin(), group.members.end(), view) == group.members.end()) continue;
        if (!stillOn_(view, group.origin)) return {};
        auto others = liveMembers(group);
        std::erase(others, view);
        return others;
    }
    return {};
}

std::size_t webProcessLimit() {
    if (const char* set = std::getenv(webProcessLimitVariable)) {
        std::size_t value = 0;
        const auto [end, error] = std::from_chars(set, set + std::strlen(set), value);
        if (error == std::errc() && *end == '\0' && value > 0) return value;
    }
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return fewestProcesses;
    const std::size_t memoryMiB = static_cast<std::size_t>(pages) / (1024 * 1024 / static_cast<std::size_t>(pageSize));
    return std::clamp(memoryMiB / 2 / typicalProcessMiB, fewestProcesses, mostProcesses);
}

std::size_t webProcessesBeforePairing() {
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    return std::max<std::size_t>(fewestProcesses, cores > 0 ? 2 * static_cast<std::size_t>(cores) : 0);
}

}  // namespace zephra::plugins::web_view
