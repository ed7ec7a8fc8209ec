#pragma once
// Where a new view of an origin runs. The first views get a web process each, so that one
// busy or hung page stalls no other and a new tab never waits behind the pages of the
// others. Past `pairingFrom` processes a new view joins the oldest process that holds a
// single view before it starts another: a second page opens in a settled process about as
// fast as in its own, a third already takes about twice as long, and each process saved
// is about 40 MB. Past the hard limit a new view joins the process that holds the fewest
// views. The engine gives no access to its processes: a group is a process as far as this
// class can tell, made by the first view and joined by views created related to one of its
// members. A member whose page has left the group's origin has moved to another process
// and no longer counts.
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

    ProcessGroups(std::size_t processLimit, std::size_t pairingFrom, StillOn stillOn);

    // A member of the group a new view of `origin` should join, or null for a process of
    // its own.
    View partnerFor(const std::string& origin);
    // `view` starts a group, or joins the one of `partner`.
    void add(const std::string& origin, View view, View partner = nullptr);
    void remove(View view);
    // The other views that run in `view`'s process.
    std::vector<View> sharingWith(View view) const;

    std::size_t processLimit() const { return limit_; }
    // Views in one process before pairing stops and new processes start again.
    static constexpr std::size_t viewsPerPairedProcess = 2;

private:
    struct Group {
        std::string origin;
        std::vector<View> members;
    };
    std::vector<View> liveMembers(const Group& group) const;

    std::size_t limit_;
    std::size_t pairingFrom_;
    StillOn stillOn_;
    std::vector<Group> groups_;  // oldest first
};

// How many web processes views may have before they share: half the machine's memory at
// a typical page's share, within sensible bounds. ZEPHRA_WEB_PROCESS_LIMIT overrides it.
std::size_t webProcessLimit();
inline constexpr const char* webProcessLimitVariable = "ZEPHRA_WEB_PROCESS_LIMIT";

// How many processes views get alone before they pair up: twice the cores, at least four;
// more processes than that run no faster on the same cores.
std::size_t webProcessesBeforePairing();

}  // namespace zephra::plugins::web_view
