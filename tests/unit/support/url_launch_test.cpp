#include "app/support/url_launch.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace zephra::app {
namespace {

// The desktop's launcher answers later, as GIO's asynchronous launch does.
struct LaterLauncher final : plugins::url_launcher::UrlLauncher {
    std::vector<std::string> launched;
    std::vector<std::function<void(bool)>> answers;
    void launch(const std::string& uri, std::function<void(bool)> done) override {
        launched.push_back(uri);
        answers.push_back(std::move(done));
    }
};

TEST(LaunchUrl, AnswersWhatTheDesktopSaidOnceItSaysIt) {
    for (const bool launched : {true, false}) {
        SCOPED_TRACE(launched);
        LaterLauncher launcher;
        auto task = launchUrl(&launcher, std::string("https://example.test/a?b#c"));
        EXPECT_EQ(launcher.launched, std::vector<std::string>{"https://example.test/a?b#c"});
        EXPECT_FALSE(task.done());
        ASSERT_EQ(launcher.answers.size(), 1u);
        launcher.answers[0](launched);
        ASSERT_TRUE(task.done());
        EXPECT_EQ(task.result(), launched);
    }
}

TEST(LaunchUrl, WithoutALauncherNothingOpens) {
    auto task = launchUrl(nullptr, "https://example.test/");
    ASSERT_TRUE(task.done());
    EXPECT_FALSE(task.result());
}

}  // namespace
}  // namespace zephra::app
