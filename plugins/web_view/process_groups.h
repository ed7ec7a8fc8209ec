#pragma once
// Where a new view of an origin runs. Each view gets a web process of its own, so that one
// busy or hung page stalls no other and a new tab never waits behind the pages of the
// others; only past a limit on processes does a new view join the process that holds the
// fewest views. The engine gives no access to its processes: a group is a process as
// far as this class can tell, made by the first view and joined by views created related
// to one of its members. A member whose page has left the group's origin has moved to
// another process and no longer counts.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zephra::plugins::web_view {

class ProcessGroups {
public:
    using View = const void*;
    // Whether the view's page is still on `origin` (or has not started loading).
    using StillOn = std::function<bool(View, const std::string& origin)>;

    ProcessGroups(std::size_t processLimit, StillOn stillOn);

    // A member of the group a new view of `origin` should join, or null for a process of
    // its own.
    View partnerFor(const std::string& origin);
    // `view` starts a group, or joins the one of `partner`.
    void add(const std::string& origin, View view, View partner = nullptr);
    void remove(View view);
    // The other views that run in `view`'s process.
    std::vector<View> sharingWith(View view) const;

    std::size_t processLimit() const { return limit_; }

private:
    struct Group {
        std::string origin;
        std::vector<View> members;
    };
    std::vector<View> liveMembers(const Group& group) const;

    std::size_t limit_;
    StillOn stillOn_;
    std::vector<Group> groups_;  // oldest first
};

// How many web processes views may have before they share: half the machine's memory at
// a typical page's share, within sensible bounds. ZEPHRA_WEB_PROCESS_LIMIT overrides it.
std::size_t webProcessLimit();
inline constexpr const char* webProcessLimitVariable = "ZEPHRA_WEB_PROCESS_LIMIT";

}  // namespace zephra::plugins::web_view
