/*
 * Checks that applicationArguments drops argv[0] and turns invalid UTF-8 into an empty string in
 * place, so later arguments keep their positions.
 */
#include "host/linux/process_arguments.h"

#include <gtest/gtest.h>

namespace zephra::host {
namespace {

TEST(ApplicationArguments, DropsProgramPathAndBlanksInvalidUtf8KeepingPositions) {
    char program[] = "/opt/zephra/zephra-ai";
    char link[] = "zephra://open?x=1";
    char invalid[] = "bad\xff\xfe";
    char accent[] = "caf\xc3\xa9";
    char empty[] = "";
    char* argv[] = {program, link, invalid, accent, empty, nullptr};
    // With argc 5, the four arguments after the program path are taken; the invalid one becomes ""
    // while the valid non-ASCII one is kept unchanged.
    EXPECT_EQ(applicationArguments(5, argv), (std::vector<std::string>{"zephra://open?x=1", "", "caf\xc3\xa9", ""}));
    EXPECT_TRUE(applicationArguments(1, argv).empty());
}

}  // namespace
}  // namespace zephra::host
