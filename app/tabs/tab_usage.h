#pragma once
// When each tab was last on screen, so that memory is taken back from the tabs the user
// has left alone longest.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zephra::app {

class TabUsage {
public:
    void shown(const std::string& id) { lastShown_[id] = ++clock_; }
    void forget(const std::string& id) { lastShown_.erase(id); }
    // `candidates` in strip order, oldest use first; a tab never shown counts as older than
    // any shown one, and ties keep the strip order.
    std::vector<std::string> longestUnusedFirst(const std::vector<std::string>& candidates) const;

private:
    std::map<std::string, std::uint64_t> lastShown_;
    std::uint64_t clock_ = 0;
};

}  // namespace zephra::app
