/*
 * Tests decideLaunch, which decides whether a launch owns the instance name, forwards its
 * arguments and activation token to the running owner, or starts on its own within a 5 s budget.
 * Time is read only from a ManualClock, and ScriptedBus advances that clock by each scripted
 * step's duration, capped at the timeout it was given, so deadline cases run instantly. The bus
 * records every timeout and forwarded request for the tests to inspect. Separate tests cover how
 * the activation token is chosen from the environment and how forwarded arguments are logged.
 */
#include "host/linux/instance_launch.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "host/linux/forwarded_arguments.h"

namespace zephra::host {
namespace {

using namespace std::chrono_literals;
using Role = LaunchDecision::Role;
using Claim = InstanceBus::Claim;
using Forward = InstanceBus::Forward;

// Time moves only through sleepFor or the scripted bus, so no test ever waits for real time.
struct ManualClock : LaunchClock {
    std::chrono::steady_clock::time_point t{};
    std::chrono::steady_clock::time_point now() override { return t; }
    void sleepFor(std::chrono::milliseconds d) override { t += d; }
};

// Answers from a script; each answer may take time, and every call records the time it
// was allowed.
struct ScriptedBus : InstanceBus {
    // Each claim or forward pops the next answer from its deque. The error text it sets is what
    // ends up inside decideLaunch's log line.
    explicit ScriptedBus(ManualClock& clock) : clock(clock) {}
    struct ClaimStep {
        Claim answer;
        std::chrono::milliseconds takes = 0ms;
    };
    struct ForwardStep {
        Forward answer;
        std::chrono::milliseconds takes = 0ms;  // capped at the timeout, as a real call is
    };
    ManualClock& clock;
    bool connects = true;
    std::deque<ClaimStep> claims;
    std::deque<ForwardStep> forwards;
    std::vector<std::chrono::milliseconds> claimTimeouts, forwardTimeouts;
    std::vector<LaunchRequest> forwarded;

    bool connect(std::chrono::milliseconds, std::string& error) override {
        if (!connects) error = "Could not connect: No such file or directory";
        return connects;
    }
    Claim claimName(std::chrono::milliseconds timeout, std::string& error) override {
        claimTimeouts.push_back(timeout);
        // A call beyond the script throws, which fails any test where decideLaunch retries more
        // often than expected.
        if (claims.empty()) throw std::logic_error("unexpected claim");
        auto step = claims.front();
        claims.pop_front();
        // Capping the step at the timeout mimics a bus call that gives up, so a 6 s step costs
        // only the 5 s it was allowed.
        clock.t += std::min(step.takes, timeout);
        if (step.answer == Claim::failed) error = "Connection is closed";
        return step.answer;
    }
    Forward forward(const LaunchRequest& request, std::chrono::milliseconds timeout, std::string& error) override {
        forwardTimeouts.push_back(timeout);
        forwarded.push_back(request);
        if (forwards.empty()) throw std::logic_error("unexpected forward");
        auto step = forwards.front();
        forwards.pop_front();
        clock.t += std::min(step.takes, timeout);
        if (step.answer == Forward::refused) error = "No such interface";
        if (step.answer == Forward::ownerGone) error = "The name is not activatable";
        return step.answer;
    }
};

struct DecideLaunch : ::testing::Test {
    ManualClock clock;
    ScriptedBus bus{clock};
    // Two arguments, the second empty, plus a token, so forwarding can be checked for both.
    LaunchRequest request{{"zephra://open?x=1", ""}, "launcher-token_TIME42"};
    LaunchDecision decide() { return decideLaunch(bus, request, clock); }
};

TEST_F(DecideLaunch, FirstLaunchOwnsTheNameQuietly) {
    bus.claims = {{Claim::owned}};
    const auto d = decide();
    EXPECT_EQ(d.role, Role::owner);
    EXPECT_EQ(d.logLine, "");
    EXPECT_TRUE(bus.forwarded.empty());
}

// The claim takes 30 ms of the 5000 ms budget, so the forward is given the remaining 4970 ms.
TEST_F(DecideLaunch, LaterLaunchHandsItsArgumentsAndTokenOverWithinTheTimeout) {
    bus.claims = {{Claim::taken, 30ms}};
    bus.forwards = {{Forward::delivered, 100ms}};
    const auto d = decide();
    EXPECT_EQ(d.role, Role::forwarded);
    EXPECT_EQ(d.logLine, "");
    ASSERT_EQ(bus.forwarded.size(), 1u);
    EXPECT_EQ(bus.forwarded[0].arguments, request.arguments);
    EXPECT_EQ(bus.forwarded[0].activationToken, "launcher-token_TIME42");
    EXPECT_EQ(bus.claimTimeouts, std::vector{5000ms});
    EXPECT_EQ(bus.forwardTimeouts, std::vector{4970ms});  // what is left of the 5 s
}

// Each case gets its own clock and bus so no time or script carries over. When the claim alone
// uses the whole 5 s, no forward may be attempted, because the empty forward script would throw.
TEST_F(DecideLaunch, EveryWayOfNotReachingTheOwnerStartsOnItsOwnWithOneLine) {
    struct Case {
        const char* name;
        bool connects;
        std::deque<ScriptedBus::ClaimStep> claims;
        std::deque<ScriptedBus::ForwardStep> forwards;
        std::string line;
    } cases[] = {
        {"no bus", false, {}, {}, "[instance] no session bus (Could not connect: No such file or directory); starting on its own"},
        {"claim fails", true, {{Claim::failed}}, {}, "[instance] cannot claim ai.zephra.ZephraAI (Connection is closed); starting on its own"},
        {"owner hangs", true, {{Claim::taken}}, {{Forward::noAnswer, 10s}},
         "[instance] the running instance did not answer within 5 s; starting on its own"},
        {"owner answers an error", true, {{Claim::taken}}, {{Forward::refused}},
         "[instance] the running instance refused the launch (No such interface); starting on its own"},
        {"claim itself takes all the time", true, {{Claim::taken, 6s}}, {},
         "[instance] the running instance did not answer within 5 s; starting on its own"},
    };
    // The fixture's request is reused, but the bus and clock are fresh for each case.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ManualClock caseClock;
        ScriptedBus caseBus{caseClock};
        caseBus.connects = c.connects;
        caseBus.claims = c.claims;
        caseBus.forwards = c.forwards;
        const auto d = decideLaunch(caseBus, request, caseClock);
        EXPECT_EQ(d.role, Role::standalone);
        EXPECT_EQ(d.logLine, c.line);
        // An unused step would mean decideLaunch gave up earlier than the scenario describes.
        EXPECT_TRUE(caseBus.claims.empty() && caseBus.forwards.empty()) << "script not used up";
    }
}

// Each ownerGone answer sends decideLaunch back to claiming. The third claim succeeds, so the
// launch becomes the owner after two forwards.
TEST_F(DecideLaunch, OwnerQuittingMidCallLetsTheLaunchClaimTheNameItself) {
    bus.claims = {{Claim::taken}, {Claim::taken}, {Claim::owned}};
    bus.forwards = {{Forward::ownerGone, 20ms}, {Forward::ownerGone, 20ms}};
    const auto d = decide();
    EXPECT_EQ(d.role, Role::owner);
    EXPECT_EQ(d.logLine, "");
    EXPECT_EQ(bus.forwarded.size(), 2u);
}

// After the owner goes, the second claim is still taken, so the second forward reaches the new
// winner.
TEST_F(DecideLaunch, AnotherLaunchWinningTheFreedNameGetsTheLaunchInstead) {
    // Two launches race for the name an instance gave up: the loser forwards to the winner.
    bus.claims = {{Claim::taken}, {Claim::taken}};
    bus.forwards = {{Forward::ownerGone}, {Forward::delivered}};
    EXPECT_EQ(decide().role, Role::forwarded);
}

// Two hundred rounds of 10 ms claims and 10 ms forwards add up to only 4 s. The test therefore
// passes only if decideLaunch stops before the script runs out and then ends as standalone with
// the timeout line.
TEST_F(DecideLaunch, AnOwnerThatNeverLetsGoEndsTheRetriesAtTheDeadline) {
    for (int i = 0; i < 200; ++i) {
        bus.claims.push_back({Claim::taken, 10ms});
        bus.forwards.push_back({Forward::ownerGone, 10ms});
    }
    const auto d = decide();
    EXPECT_EQ(d.role, Role::standalone);
    EXPECT_EQ(d.logLine, "[instance] the running instance did not answer within 5 s; starting on its own");
    // The budget is never overrun on the clock, even by the last capped call.
    EXPECT_LE(clock.t - std::chrono::steady_clock::time_point{}, 5s);
    EXPECT_LT(bus.forwarded.size(), 200u);
    for (auto t : bus.forwardTimeouts) EXPECT_GT(t, 0ms);  // never a call with no time left
}

// An empty XDG_ACTIVATION_TOKEN counts as absent and falls through to DESKTOP_STARTUP_ID. With
// neither set, the token is empty.
TEST(LaunchActivationToken, WaylandTokenFirstThenX11StartupIdThenNothing) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string token;
    } cases[] = {
        {{{"XDG_ACTIVATION_TOKEN", "wl-token"}, {"DESKTOP_STARTUP_ID", "x11_TIME7"}}, "wl-token"},
        {{{"XDG_ACTIVATION_TOKEN", ""}, {"DESKTOP_STARTUP_ID", "x11_TIME7"}}, "x11_TIME7"},
        {{{"DESKTOP_STARTUP_ID", "x11_TIME7"}}, "x11_TIME7"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        // The lookup returns nullptr for an unset variable, as getenv does.
        EXPECT_EQ(launchActivationToken([&](const char* name) -> const char* {
                      auto it = c.env.find(name);
                      return it == c.env.end() ? nullptr : it->second.c_str();
                  }),
                  c.token);
    }
}

// Each argument is quoted: an empty one as '' and one holding an apostrophe in double quotes. A
// newline inside an argument must not break the log line, while the non-ASCII bytes stay as they
// are.
TEST(ForwardedArguments, OneLineWithEachArgumentQuoted) {
    EXPECT_EQ(forwardedArgumentsLogLine({"zephra://open?x=1", "", "it's"}),
              R"([instance] arguments from another launch: ['zephra://open?x=1', '', "it's"])");
    const auto line = forwardedArgumentsLogLine({"two\nlines", "caf\xc3\xa9"});
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_NE(line.find("caf\xc3\xa9"), std::string::npos) << line;
}

}  // namespace
}  // namespace zephra::host
