// Where new views run: a process each at first, then two views a process, and past the
// limit the least loaded process of their origin; views that left the origin or ended no
// longer hold a place.
#include "plugins/web_view/process_groups.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace zephra::plugins::web_view {
namespace {

constexpr const char* server = "https://app.example";
constexpr const char* other = "https://other.example";

// Views are the addresses of ints; `away` holds those whose page left its origin.
struct Pool {
    std::set<ProcessGroups::View> away;
    ProcessGroups groups;
    int views[24] = {};
    explicit Pool(std::size_t limit, std::size_t pairingFrom = 64)
        : groups(limit, pairingFrom, [this](ProcessGroups::View view, const std::string&) { return !away.count(view); }) {}
    ProcessGroups::View v(int i) const { return &views[i]; }
    // Places view `i` as the engine would: related to the partner, if any.
    ProcessGroups::View open(int i, const std::string& origin = server) {
        const auto partner = groups.partnerFor(origin);
        groups.add(origin, v(i), partner);
        return partner;
    }
};

TEST(ProcessGroups, EachViewHasItsOwnProcessUpToTheLimitThenJoinsTheLeastLoaded) {
    Pool pool(3);
    EXPECT_EQ(pool.open(0), nullptr);
    EXPECT_EQ(pool.open(1), nullptr);
    EXPECT_EQ(pool.open(2), nullptr);
    EXPECT_EQ(pool.open(3), pool.v(0)) << "equally loaded: the oldest process";
    EXPECT_EQ(pool.open(4), pool.v(1));
    EXPECT_EQ(pool.open(5), pool.v(2));
    EXPECT_EQ(pool.open(6), pool.v(0));
    EXPECT_EQ(pool.groups.sharingWith(pool.v(3)), (std::vector<ProcessGroups::View>{pool.v(0), pool.v(6)}));
    EXPECT_TRUE(pool.groups.sharingWith(pool.v(1)) == std::vector<ProcessGroups::View>{pool.v(4)});
}

// Past the first processes a new view pairs with the oldest single view, but never with the
// process started last, whose first page is still loading.
TEST(ProcessGroups, PastTheFirstProcessesViewsPairUpWithSettledProcesses) {
    Pool pool(64, 4);
    const std::vector<int> partnerOf = {-1, -1, -1, -1, 0, 1, 2, -1, 3, -1, 7, -1, 9, -1, 11, -1, 13, -1, 15, -1};
    for (int i = 0; i < static_cast<int>(partnerOf.size()); ++i) {
        const auto expected = partnerOf[i] < 0 ? nullptr : pool.v(partnerOf[i]);
        EXPECT_EQ(pool.open(i), expected) << "view " << i;
    }
    EXPECT_TRUE(pool.groups.sharingWith(pool.v(19)).empty()) << "the newest view runs alone";
    EXPECT_EQ(pool.groups.sharingWith(pool.v(0)), std::vector<ProcessGroups::View>{pool.v(4)});

    // The hard limit still rules: past it the least loaded process takes a third view.
    Pool tight(5, 4);
    for (int i = 0; i < 9; ++i) tight.open(i);
    EXPECT_EQ(tight.open(9), tight.v(7)) << "at the limit even the newest process takes a second view";
    EXPECT_EQ(tight.open(10), tight.v(0)) << "all hold two: the oldest";
}

TEST(ProcessGroups, ViewsThatEndedOrLeftTheOriginGiveTheirPlaceBack) {
    Pool pool(2);
    pool.open(0);
    pool.open(1);
    EXPECT_EQ(pool.open(2), pool.v(0));
    EXPECT_EQ(pool.open(3), pool.v(1));

    // Both views of the first process end: a new view gets a process of its own again.
    pool.groups.remove(pool.v(0));
    pool.groups.remove(pool.v(2));
    EXPECT_EQ(pool.open(4), nullptr);

    // A page that moved to another site ran on in another process: it no longer shares,
    // nor counts for the one it left.
    pool.away.insert(pool.v(1));
    EXPECT_TRUE(pool.groups.sharingWith(pool.v(1)).empty());
    EXPECT_TRUE(pool.groups.sharingWith(pool.v(3)).empty());
    EXPECT_EQ(pool.open(5), pool.v(3)) << "the process of views 1 and 3 counts one view now, as many as the newer one";
}

TEST(ProcessGroups, AViewNeverJoinsAProcessOfAnotherOrigin) {
    Pool pool(2);
    pool.open(0, other);
    pool.open(1, other);
    EXPECT_EQ(pool.open(2, server), nullptr) << "at the limit, but no process of its origin to join";
    EXPECT_EQ(pool.open(3, server), pool.v(2));
    EXPECT_TRUE(pool.groups.sharingWith(pool.v(0)).empty());
}

TEST(ProcessGroups, TheLimitComesFromTheEnvironmentWhenItIsAPositiveNumber) {
    const char* saved = std::getenv(webProcessLimitVariable);
    const std::string restore = saved ? saved : "";
    unsetenv(webProcessLimitVariable);
    const std::size_t fromMemory = webProcessLimit();
    EXPECT_GE(fromMemory, 4u);
    EXPECT_LE(fromMemory, 64u);
    const std::map<std::string, std::size_t> cases = {{"3", 3}, {"1", 1}, {"0", fromMemory}, {"-2", fromMemory},
                                                      {"3x", fromMemory}, {"", fromMemory}, {"many", fromMemory}};
    for (const auto& [value, expected] : cases) {
        setenv(webProcessLimitVariable, value.c_str(), 1);
        EXPECT_EQ(webProcessLimit(), expected) << "\"" << value << "\"";
    }
    if (saved) setenv(webProcessLimitVariable, restore.c_str(), 1);
    else unsetenv(webProcessLimitVariable);
    EXPECT_GE(webProcessesBeforePairing(), 4u);
}

}  // namespace
}  // namespace zephra::plugins::web_view
