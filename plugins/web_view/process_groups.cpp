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

ProcessGroups::ProcessGroups(std::size_t processLimit, StillOn stillOn)
    : limit_(std::max<std::size_t>(1, processLimit)), stillOn_(std::move(stillOn)) {}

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
    for (const Group& group : groups_) {
        const auto live = liveMembers(group);
        if (live.empty()) continue;
        ++processes;
        if (group.origin != origin) continue;
        if (!fewest || live.size() < fewestCount) {
            fewest = &group;
            fewestCount = live.size();
        }
    }
    if (processes < limit_ || !fewest) return nullptr;
    return liveMembers(*fewest).front();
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

}  // namespace zephra::plugins::web_view
