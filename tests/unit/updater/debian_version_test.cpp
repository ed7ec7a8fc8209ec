#include "plugins/updater/debian_version.h"

#include <gtest/gtest.h>

namespace zephra::plugins::updater {
namespace {

int compare(const char* a, const char* b) {
    const auto left = parseDebianVersion(a), right = parseDebianVersion(b);
    if (!left || !right) ADD_FAILURE() << "not read: " << (left ? b : a);
    return left && right ? compareDebianVersions(*left, *right) : 0;
}

// Each pair as `dpkg --compare-versions OLDER lt NEWER` orders it.
TEST(DebianVersionTest, OrdersAsDpkgDoes) {
    struct Ordering {
        const char *older, *newer;
    } orderings[] = {
        {"1.1.0+6", "1.2.0+7"},  // the feed's usual step
        {"1.1.0+6", "1.1.0+7"},
        {"1.0+7", "1.0+10"},  // digit runs are numbers
        {"1.9", "1.10"},
        {"99999999999999999999", "100000000000000000000"},  // beyond 64 bits
        {"1.0~rc1", "1.0"},                                 // "~" sorts before everything, the end included
        {"1.0~~", "1.0~~a"},
        {"1.0~~a", "1.0~"},
        {"1.0~", "1.0"},
        {"1.0", "1.0a"},
        {"1.0a", "1.0+"},  // letters before other characters
        {"1.1.0+6", "1.1.0.6"},
        {"1.0", "1.0.1"},
        {"1.0-1", "1.0-2"},  // revisions
        {"1.0-9", "1.0-10"},
        {"1.0-1~bpo1", "1.0-1"},
        {"1.0", "1.0-1"},
        {"1.0-1", "1.0.1-1"},
        {"9.9", "1:0.1"},  // the epoch first
        {"1:2.0", "2:1.0"},
        {"2:1.0", "10:0.1"},
    };
    for (const auto& [older, newer] : orderings) {
        EXPECT_LT(compare(older, newer), 0) << older << " < " << newer;
        EXPECT_GT(compare(newer, older), 0) << newer << " > " << older;
    }
}

TEST(DebianVersionTest, SameVersionWrittenDifferently) {
    for (auto [a, b] : {std::pair{"1.0", "0:1.0"}, {"1.0", "1.0-0"}, {"1.02", "1.2"}, {"1.0-0", "0:1.0-00"}, {"1.2.0+7", "1.2.0+7"}}) {
        EXPECT_EQ(compare(a, b), 0) << a << " == " << b;
        EXPECT_EQ(compare(b, a), 0) << b << " == " << a;
    }
}

TEST(DebianVersionTest, ReadsEpochUpstreamAndRevision) {
    struct Case {
        const char* text;
        unsigned long epoch;
        const char *upstream, *revision;
    } cases[] = {
        {"1.2.0+7", 0, "1.2.0+7", ""},
        {"3:1.2.0", 3, "1.2.0", ""},
        {"1.0-1-2", 0, "1.0-1", "2"},  // the last hyphen starts the revision
        {"1:2:3-4", 1, "2:3", "4"},    // the first colon ends the epoch
        {"1.0-1~bpo1", 0, "1.0", "1~bpo1"},
    };
    for (const auto& c : cases) {
        const auto version = parseDebianVersion(c.text);
        ASSERT_TRUE(version) << c.text;
        EXPECT_EQ(version->epoch, c.epoch) << c.text;
        EXPECT_EQ(version->upstream, c.upstream) << c.text;
        EXPECT_EQ(version->revision, c.revision) << c.text;
    }
}

TEST(DebianVersionTest, RefusesWhatDpkgRefuses) {
    for (const char* text : {"", "a1.0", "~1", "1.0 ", " 1.0", "1 .0", ":1.0", "1:", "x:1.0", "-1:1.0", "1:-1",
                             "2147483648:1.0", "1.0-", "1.0-a_b", "1.0-1:2", "1.0/2", "1.0_1", "1.0\n", "1.\xc3\xa9"}) {
        EXPECT_FALSE(parseDebianVersion(text)) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace zephra::plugins::updater
