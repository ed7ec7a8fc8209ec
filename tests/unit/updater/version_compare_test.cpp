/*
 * Checks that compareVersions orders version strings numerically, component by component: a
 * negative result means the first argument is older, a positive one means it is newer, and zero
 * means both name the same release. Each ordered pair is checked in both directions, so a
 * one-sided or sign-flipped comparison fails. Spellings of one release must compare equal both
 * ways.
 */
#include "plugins/updater/version_compare.h"

#include <gtest/gtest.h>

namespace zephra::plugins::updater {
namespace {

// One test case: `older` must compare below `newer`.
struct Ordering {
    const char* older;
    const char* newer;
};

class NewerVersionTest : public ::testing::TestWithParam<Ordering> {};

TEST_P(NewerVersionTest, OrdersBothWays) {
    const auto& [older, newer] = GetParam();
    // Both directions are checked, so a function that returns a constant or ignores argument order
    // fails one of them.
    EXPECT_LT(compareVersions(older, newer), 0) << older << " < " << newer;
    EXPECT_GT(compareVersions(newer, older), 0) << newer << " > " << older;
}

// The 20-digit pair exceeds the 64-bit range, so components cannot simply be parsed into a 64-bit
// integer. The empty string still sorts below "0.0.1".
INSTANTIATE_TEST_SUITE_P(Versions, NewerVersionTest,
                         ::testing::Values(Ordering{"1.1.0+6", "1.2.0+7"},      // the feed's usual step
                                           Ordering{"1.1.0+6", "1.1.0+7"},      // build number alone
                                           Ordering{"1.9", "1.10"},             // numbers, not text
                                           Ordering{"1.1.0", "1.1.0.1"},
                                           Ordering{"1.0beta", "1.0"},          // a pre-release is older
                                           Ordering{"1.0-beta2", "1.0-beta10"},
                                           Ordering{"1.0-alpha", "1.0-beta"},
                                           Ordering{"1.0beta", "1.0.1"},
                                           Ordering{"99999999999999999999", "100000000000000000000"},  // beyond 64 bits
                                           Ordering{"", "0.0.1"}));

TEST(VersionCompareTest, SameReleaseWrittenDifferently) {
    // Missing trailing components count as zero, "+" acts as one more component separator, and
    // leading zeros are ignored, so each pair must compare equal.
    for (auto [a, b] : {std::pair{"1.0", "1.0.0"}, {"1.1.0+6", "1.1.0.6"}, {"01.002", "1.2"}, {"1.2.0", "1.2.0"}}) {
        EXPECT_EQ(compareVersions(a, b), 0) << a << " == " << b;
        EXPECT_EQ(compareVersions(b, a), 0) << b << " == " << a;
    }
}

}  // namespace
}  // namespace zephra::plugins::updater
