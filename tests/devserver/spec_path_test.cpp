#include "devserver/spec_path.h"

#include <gtest/gtest.h>

namespace zephra::devserver {
namespace {

TEST(SpecPathTest, TakesTeamProjectAndIdFromSpecPaths) {
    struct Case {
        const char* path;
        const char* team;
        const char* project;
        const char* id;
        bool edit;
    } cases[] = {
        {"/acme/payments/specs/42", "acme", "payments", "42", false},
        {"/northwind/search/specs/abc-1/edit", "northwind", "search", "abc-1", true},
        {"/a b/<p>/specs/x y", "a b", "<p>", "x y", false},
    };
    for (const auto& c : cases) {
        const auto spec = parseSpecPath(c.path);
        ASSERT_TRUE(spec) << c.path;
        EXPECT_EQ(spec->team, c.team) << c.path;
        EXPECT_EQ(spec->project, c.project) << c.path;
        EXPECT_EQ(spec->id, c.id) << c.path;
        EXPECT_EQ(spec->edit, c.edit) << c.path;
    }
}

TEST(SpecPathTest, RefusesEverythingElse) {
    for (const char* path : {"", "/", "/specs", "/acme/payments/specs", "/acme/payments/specs/",
                             "/acme/specs/42", "/acme/payments/spec/42", "/acme/payments/SPECS/42",
                             "//payments/specs/42", "/acme/payments/specs/42/", "/acme/payments/specs/42/history",
                             "/acme/payments/specs/42/edit/more", "acme/payments/specs/42"}) {
        EXPECT_FALSE(parseSpecPath(path)) << path;
    }
}

}  // namespace
}  // namespace zephra::devserver
