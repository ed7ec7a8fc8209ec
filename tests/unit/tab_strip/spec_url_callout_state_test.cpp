#include "app/tab_strip/spec_url_callout_state.h"

#include <gtest/gtest.h>

#include "tests/support/manual_scheduler.h"

namespace zephra::app {
namespace {

using namespace std::chrono_literals;

constexpr const char* specUrl = "https://h.test/team/project/specs/42?tab=plan";

// One chip's callout on a manual clock, with a clipboard the test completes by hand.
struct CalloutFixture : ::testing::Test {
    testing::ManualScheduler clock;
    std::string url = specUrl;
    std::vector<std::string> written;
    std::function<void(bool)> pendingWrite;
    bool completeWritesAtOnce = true;
    int changes = 0;
    std::unique_ptr<SpecUrlCalloutState> state = std::make_unique<SpecUrlCalloutState>(
        clock,
        [this]() -> std::optional<std::string> {
            if (url.find("/specs/") == std::string::npos) return std::nullopt;
            return url;
        },
        [this](const std::string& text, std::function<void(bool)> done) {
            written.push_back(text);
            if (completeWritesAtOnce) {
                done(true);
            } else {
                pendingWrite = std::move(done);
            }
        },
        [this] { ++changes; });

    void openAndCopy() {
        state->enter(true);
        state->exit(true);
        state->enter(false);
        state->copy(*state->content());
    }
};

TEST_F(CalloutFixture, OpensAtOnceOnHoverOfASpecChipOnly) {
    url = "https://h.test/specs";
    state->enter(true);
    EXPECT_FALSE(state->shown());
    EXPECT_EQ(state->content(), std::nullopt);
    state->exit(true);

    url = specUrl;
    state->enter(true);
    EXPECT_TRUE(state->shown());
    EXPECT_EQ(state->content(), specUrl);
    EXPECT_FALSE(state->copied());
    EXPECT_EQ(changes, 1);
}

TEST_F(CalloutFixture, StaysOpenWhileThePointerCrossesToTheCalloutOrComesBack) {
    state->enter(true);
    state->exit(true);
    clock.advance(149ms);
    state->enter(false);  // onto the callout in time
    clock.advance(1s);
    EXPECT_TRUE(state->shown());

    state->exit(false);
    clock.advance(100ms);
    state->enter(true);  // back on the chip within the delay
    clock.advance(1s);
    EXPECT_TRUE(state->shown());
}

TEST_F(CalloutFixture, HidesOneDelayAfterLeavingBoth) {
    state->enter(true);
    state->exit(true);
    state->enter(false);
    state->exit(false);
    clock.advance(149ms);
    EXPECT_TRUE(state->shown());
    clock.advance(1ms);
    EXPECT_FALSE(state->shown());
    EXPECT_EQ(state->content(), std::nullopt);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(CalloutFixture, CopyShowsCopiedForItsDurationThenTheInvitationAgain) {
    openAndCopy();
    EXPECT_EQ(written, std::vector<std::string>{specUrl});
    EXPECT_TRUE(state->copied());
    clock.advance(1599ms);
    EXPECT_TRUE(state->copied());
    clock.advance(1ms);
    EXPECT_FALSE(state->copied());
    EXPECT_TRUE(state->shown());

    // A second copy restarts the confirmation rather than adding a timer.
    state->copy(specUrl);
    clock.advance(1000ms);
    state->copy(specUrl);
    EXPECT_EQ(clock.pendingTimers(), 1u);
    clock.advance(1599ms);
    EXPECT_TRUE(state->copied());
}

TEST_F(CalloutFixture, HidingEndsTheConfirmationSoTheNextOpeningInvites) {
    openAndCopy();
    state->exit(false);
    clock.advance(150ms);
    EXPECT_FALSE(state->shown());
    EXPECT_FALSE(state->copied());
    EXPECT_EQ(clock.pendingTimers(), 0u);
    state->enter(true);
    EXPECT_TRUE(state->shown());
    EXPECT_FALSE(state->copied());
}

TEST_F(CalloutFixture, ChipTapCopiesOnlyWhileTheCalloutIsShown) {
    state->chipTapped();
    EXPECT_TRUE(written.empty());

    state->enter(true);
    state->chipTapped();
    EXPECT_EQ(written, std::vector<std::string>{specUrl});
    EXPECT_TRUE(state->copied());

    // The tab left the Spec page while the callout was open: nothing to show or copy.
    url = "https://h.test/settings";
    EXPECT_TRUE(state->shown());
    EXPECT_EQ(state->content(), std::nullopt);
    state->chipTapped();
    EXPECT_EQ(written.size(), 1u);
}

TEST_F(CalloutFixture, AFailedClipboardWriteShowsNothing) {
    state = std::make_unique<SpecUrlCalloutState>(
        clock, [] { return std::optional<std::string>(specUrl); },
        [](const std::string&, std::function<void(bool)> done) { done(false); }, [this] { ++changes; });
    state->enter(true);
    changes = 0;
    state->chipTapped();
    EXPECT_FALSE(state->copied());
    EXPECT_TRUE(state->shown());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(CalloutFixture, NothingHappensAfterDisposal) {
    completeWritesAtOnce = false;
    state->enter(true);
    state->chipTapped();
    state->exit(true);
    ASSERT_TRUE(pendingWrite);
    ASSERT_EQ(clock.pendingTimers(), 1u);

    state.reset();
    const int before = changes;
    EXPECT_EQ(clock.pendingTimers(), 0u);
    pendingWrite(true);  // the clipboard answers late
    clock.advance(5s);
    EXPECT_EQ(changes, before);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(CalloutFixture, ALateClipboardAnswerStillConfirms) {
    completeWritesAtOnce = false;
    state->enter(true);
    state->chipTapped();
    EXPECT_FALSE(state->copied());
    pendingWrite(true);
    EXPECT_TRUE(state->copied());
    clock.advance(1600ms);
    EXPECT_FALSE(state->copied());
}

}  // namespace
}  // namespace zephra::app
