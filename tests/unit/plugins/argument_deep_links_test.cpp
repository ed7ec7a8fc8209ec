#include "plugins/deep_links/argument_deep_links.h"

#include <gtest/gtest.h>

#include <glib.h>

namespace zephra::plugins::deep_links {
namespace {

// Turns the default GLib context until `done` or nothing more is pending.
void turnLoop() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

struct Initial {
    bool answered = false;
    std::optional<std::string> link;
    std::optional<std::string> error;
};

Initial initialLinkOf(ArgumentDeepLinks& receiver) {
    Initial initial;
    receiver.getInitialLink([&](std::optional<std::string> link, std::optional<std::string> error) {
        initial = {true, std::move(link), std::move(error)};
    });
    EXPECT_FALSE(initial.answered) << "answered inside the call";
    turnLoop();
    return initial;
}

struct Heard {
    std::vector<std::string> links;
    std::vector<std::string> errors;
    DeepLinkReceiver::StreamListener listener() {
        return {[this](const std::string& l) { links.push_back(l); }, [this](const std::string& e) { errors.push_back(e); }};
    }
};

TEST(IsZephraLink, TakesUrisOfTheSchemeInAnyCase) {
    EXPECT_TRUE(isZephraLink("zephra://specs/42"));
    EXPECT_TRUE(isZephraLink("ZEPHRA:specs/42"));
    EXPECT_TRUE(isZephraLink("zephra:"));
    EXPECT_FALSE(isZephraLink("https://zephra/specs"));
    EXPECT_FALSE(isZephraLink("--zephra://x"));
    EXPECT_FALSE(isZephraLink("zephra://[::1/x"));
    EXPECT_FALSE(isZephraLink(""));
}

TEST(ArgumentDeepLinks, InitialLinkIsTheFirstZephraArgument) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> link;
        bool error;
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt, false},
        {{"--verbose", "file.txt"}, std::nullopt, false},
        {{"--verbose", "zephra://specs/1", "zephra://specs/2"}, "zephra://specs/1", false},
        {{"ZEPHRA:specs/3"}, "ZEPHRA:specs/3", false},
        // A broken link is an error unless a good one follows.
        {{"zephra://[::1/x"}, std::nullopt, true},
        {{"zephra://[::1/x", "zephra://specs/4"}, "zephra://specs/4", false},
    };
    for (const auto& c : cases) {
        ArgumentDeepLinks receiver(c.arguments);
        const Initial initial = initialLinkOf(receiver);
        EXPECT_TRUE(initial.answered);
        EXPECT_EQ(initial.link, c.link);
        EXPECT_EQ(initial.error.has_value(), c.error) << initial.error.value_or("");
    }
}

TEST(ArgumentDeepLinks, ForwardedArgumentsReachTheListenersUntilTheyCancel) {
    ArgumentDeepLinks receiver({"zephra://specs/start"});
    Heard first, second;
    auto a = receiver.listen(first.listener());
    auto b = receiver.listen(second.listener());

    receiver.receiveArguments({"--flag", "zephra://specs/9", "zephra://[::1/x", "https://example.test/"});
    EXPECT_EQ(first.links, std::vector<std::string>{"zephra://specs/9"});
    EXPECT_EQ(first.errors, std::vector<std::string>{"not a valid zephra link: zephra://[::1/x"});
    EXPECT_EQ(second.links, first.links);

    a->cancel();
    b.reset();
    receiver.receiveArguments({"zephra://specs/10"});
    EXPECT_EQ(first.links.size(), 1u);
    EXPECT_EQ(second.links.size(), 1u);
    // The launch link is not part of the stream.
    EXPECT_EQ(initialLinkOf(receiver).link, "zephra://specs/start");
}

TEST(ArgumentDeepLinks, LinksThatArriveBeforeAnyListenerGoToTheFirstInOrder) {
    ArgumentDeepLinks receiver({});
    receiver.receiveArguments({"zephra://specs/1"});
    receiver.receiveArguments({"zephra://[::1/x", "zephra://specs/2"});
    Heard heard;
    auto subscription = receiver.listen(heard.listener());
    receiver.receiveArguments({"zephra://specs/3"});
    EXPECT_TRUE(heard.links.empty()) << "held links went out inside listen()";
    turnLoop();
    EXPECT_EQ(heard.links, (std::vector<std::string>{"zephra://specs/1", "zephra://specs/2", "zephra://specs/3"}));
}

TEST(ArgumentDeepLinks, ASubscriptionOutlivingTheReceiverCancelsSafely) {
    auto receiver = std::make_unique<ArgumentDeepLinks>(std::vector<std::string>{});
    Heard heard;
    auto subscription = receiver->listen(heard.listener());
    receiver.reset();
    subscription->cancel();
    subscription.reset();
}

}  // namespace
}  // namespace zephra::plugins::deep_links
