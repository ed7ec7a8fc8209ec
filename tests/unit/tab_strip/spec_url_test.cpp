#include "app/tab_strip/spec_url.h"

#include <gtest/gtest.h>

namespace zephra::app {
namespace {

struct SpecUrlCase {
    const char* url;
    bool spec;
};

class IsSpecUrl : public ::testing::TestWithParam<SpecUrlCase> {};

TEST_P(IsSpecUrl, MatchesTheTeamProjectSpecsIdPath) { EXPECT_EQ(isSpecUrl(GetParam().url), GetParam().spec) << GetParam().url; }

INSTANTIATE_TEST_SUITE_P(
    Table, IsSpecUrl,
    ::testing::Values(SpecUrlCase{"https://h.test/team/project/specs/42", true},
                      SpecUrlCase{"https://h.test/team/project/specs/42/edit", true},
                      SpecUrlCase{"http://127.0.0.1:8080/team/project/specs/42", true},
                      SpecUrlCase{"https://h.test/team/project/specs/42?tab=plan", true},
                      SpecUrlCase{"https://h.test/team/project/specs/42#section", true},
                      SpecUrlCase{"/team/project/specs/42", true},
                      SpecUrlCase{"https://h.test/team/project/specs/", false},
                      SpecUrlCase{"https://h.test/team/project/specs", false},
                      SpecUrlCase{"https://h.test/project/specs/42", false},
                      SpecUrlCase{"https://h.test/team/project/spec/42", false},
                      SpecUrlCase{"https://h.test/team/project/SPECS/42", false},
                      SpecUrlCase{"https://h.test/a/team/project/specs/42", false},
                      SpecUrlCase{"https://h.test//project/specs/42", false},
                      SpecUrlCase{"https://h.test/specs", false},
                      // Query and fragment are not the path.
                      SpecUrlCase{"https://h.test/x?/team/project/specs/42", false},
                      SpecUrlCase{"https://h.test/x#/team/project/specs/42", false},
                      SpecUrlCase{"", false},
                      SpecUrlCase{"https://h.test:notaport/team/project/specs/42", false},
                      SpecUrlCase{"http://[::1/team/project/specs/42", false}));

TEST(CopyableSpecUrl, IsTheWholeUrlOfASpecTabOnly) {
    TabEntry spec{"tab-0", "https://h.test/team/project/specs/42?tab=plan#top", "Spec", true, false};
    EXPECT_EQ(copyableSpecUrl(spec), "https://h.test/team/project/specs/42?tab=plan#top");
    TabEntry other{"tab-1", "https://h.test/specs", "", true, false};
    EXPECT_EQ(copyableSpecUrl(other), std::nullopt);
}

}  // namespace
}  // namespace zephra::app
