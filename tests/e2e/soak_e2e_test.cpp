// Tabs opened and closed again give back what they took: the web processes return to their
// start count (and the one the engine keeps for the next tab), the whole program's memory
// to what the first cycle left, and the UI process does not grow. bench/load_soak runs a hundred cycles against the long run's bounds.
#include <X11/keysym.h>

#include <cstdint>
#include <cstdlib>

#include "tests/e2e/program_fixture.h"
#include "tests/support/process_tree.h"
#include "tests/support/program_window.h"

namespace zephra::testing {
namespace {

// A dozen cycles on a busy machine move memory by more than the long run's bounds (10 % for
// the program, 1 MiB for the UI process over 50 cycles) without leaking anything; these
// catch what does leak: a closed tab's view or page kept whole is 10 MiB and more a cycle.
constexpr std::uint64_t uiGrowthLimitKiB = 32 * 1024;
constexpr double treeGrowthLimit = 1.25;

struct SoakTest : ProgramTest {};

TEST_F(SoakTest, TabsOpenedAndClosedGiveBackTheirProcessesAndMemory) {
    const char* sized = std::getenv("ZEPHRA_SOAK_CYCLES");
    const int cycles = sized ? std::atoi(sized) : 12;
    const std::string loaded = "[wv] loadStop: " + base() + "/specs\n";
    const auto loads = [&] { return countOf(client->stderrText(), loaded); };
    seedBaseUrl(base());
    startClient();
    ASSERT_TRUE(awaitLog(loaded));
    ProgramWindow window("Zephra AI");
    ASSERT_TRUE(window.ok());
    const pid_t program = client->pid();
    const std::size_t startProcesses = webProcessesUnder(program).size();
    // Each tab has a process of its own, and the engine keeps the last closed one of the
    // site for a while, for the next tab; a view kept alive keeps one more per cycle.
    const std::size_t mostProcesses = startProcesses + 1;

    std::uint64_t treeAfterFirst = 0, uiAtHalf = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        window.pressKeys({XK_Control_L}, XK_t);
        ASSERT_TRUE(ChildProcess::pumpUntil([&] { return loads() > cycle; })) << "cycle " << cycle << " opened no tab";
        window.pressKeys({XK_Control_L}, XK_w);
        ASSERT_TRUE(awaitLog("[wv] tab-" + std::to_string(cycle) + " closed\n"));
        if (cycle == 1) {
            ASSERT_TRUE(ChildProcess::pumpUntil([&] { return webProcessesUnder(program).size() <= mostProcesses; }));
            treeAfterFirst = treePssKiB(program);
        }
        if (cycle == cycles / 2) uiAtHalf = pssKiB(program);
    }

    // A closed page's memory goes back when its process gets round to it: wait for that.
    std::size_t processes = 0;
    EXPECT_TRUE(ChildProcess::pumpUntil([&] { return (processes = webProcessesUnder(program).size()) <= mostProcesses; }))
        << processes << " web processes, " << startProcesses << " at start";
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer holds freed memory back (up to 256 MiB) before reusing it, so memory
    // only grows here; LeakSanitizer reports what leaks when the program ends instead.
    (void)treeAfterFirst, (void)uiAtHalf;
    GTEST_SKIP() << "memory bounds are not measured under AddressSanitizer";
#endif
    std::uint64_t tree = 0, ui = 0;
    EXPECT_TRUE(ChildProcess::pumpUntil([&] { return (tree = treePssKiB(program)) <= treeAfterFirst * treeGrowthLimit; }))
        << tree << " KiB after " << cycles << " cycles, " << treeAfterFirst << " KiB after the first";
    EXPECT_TRUE(ChildProcess::pumpUntil([&] { return (ui = pssKiB(program)) < uiAtHalf + uiGrowthLimitKiB; }))
        << "the UI process grew from " << uiAtHalf << " KiB to " << ui << " KiB over the last " << cycles - cycles / 2
        << " cycles";
}

}  // namespace
}  // namespace zephra::testing
