// The page's deep-link hooks with a receiver the test feeds, a real window for the frames
// that the retry waits for, and a view that appears when the test says so.
#include "app/page/page_deep_links.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include "app/widgets/after_frame.h"
#include "app/support/debug_log.h"
#include "tests/support/fake_web_view.h"
#include "tests/ui/app/root_fixture.h"

namespace zephra::testing {
namespace {

using plugins::deep_links::DeepLinkReceiver;

// A DeepLinkReceiver the test drives by hand: it keeps the last listener and the unanswered
// initial-link callback, so the test decides when links, errors and the initial answer arrive.
class FeedReceiver : public DeepLinkReceiver {
public:
    // Handle that listen returns; cancelling empties the stored listener and sets cancelled, which
    // the going-away test checks after the page hooks are destroyed.
    struct Listening : Subscription {
        FeedReceiver* owner;
        explicit Listening(FeedReceiver* o) : owner(o) {}
        void cancel() override { owner->listener = {}; owner->cancelled = true; }
    };
    StreamListener listener;
    bool cancelled = false;
    InitialLinkDone initialDone;  // answered when the test says so
    int listenCalls = 0;

    // Like the real receiver, every request gets its answer, at the latest on the way out.
    ~FeedReceiver() override {
        // The fixture declares links after receiver, so links is destroyed first and this answer
        // of neither a link nor an error arrives after the page hooks are gone.
        if (initialDone) initialDone(std::nullopt, std::nullopt);
    }

    void getInitialLink(InitialLinkDone done) override {
        // start() has to call listen before getInitialLink; the reverse order fails the test here.
        EXPECT_EQ(listenCalls, 1) << "asked for the initial link before subscribing";
        initialDone = std::move(done);
    }
    // Only the latest listener is kept; a second call replaces the first.
    std::unique_ptr<Subscription> listen(StreamListener l) override {
        ++listenCalls;
        listener = std::move(l);
        return std::make_unique<Listening>(this);
    }
    // Both call straight into the page's listener, so everything the page does in response has
    // happened by the time they return; that is why tests read the log right after.
    void link(const std::string& l) { listener.onLink(l); }
    void error(const std::string& e) { listener.onError(e); }
};

// The view getter returns the fake view only while viewExists is true, so a test can stand for a
// tab whose view is not made yet; frames is a label in the root's overlay whose drawn frames run
// the queued retries.
struct PageDeepLinksTest : ::testing::Test {
    RootFixture root{"http://127.0.0.1:8080/app/"};
    FeedReceiver receiver;
    FakeWebView view;
    bool viewExists = false;
    std::vector<std::string> log;
    Gtk::Label* frames = Gtk::make_managed<Gtk::Label>("frames");
    std::unique_ptr<app::PageDeepLinks> links;

    void SetUp() override {
        // Every debug line goes into log so tests can match whole lines; TearDown removes the sink
        // because the lambda holds this.
        app::setDebugLogSink([this](std::string_view line) { log.emplace_back(line); });
        root.root->add_overlay(*frames);
        links = std::make_unique<app::PageDeepLinks>(
            &receiver, *root.config,
            app::DeepLinkTargets{[this]() -> plugins::web_view::WebViewController* { return viewExists ? &view : nullptr; },
                                 *frames});
        // After start the initial answer waits in receiver.initialDone until a test gives it.
        links->start();
    }
    void TearDown() override { app::setDebugLogSink(nullptr); }

    // Matches a whole line, not a part of one.
    bool logged(const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); }
    // Something changes on screen, so a frame is drawn; retries queued before run first.
    void drawAFrame() {
        bool drawn = false;
        app::runAfterNextFrame(*frames, [&drawn] { drawn = true; });
        frames->set_text(frames->get_text() + ".");
        ASSERT_TRUE(pumpUntil([&] { return drawn; }));
    }
};

TEST_F(PageDeepLinksTest, LinkGivenAtStartOpensInTheFirstTabOnceItsViewExists) {
    receiver.initialDone("zephra://acme/payments/specs/42?tab=notes#top", std::nullopt);
    EXPECT_TRUE(logged("[deeplink] getInitialLink => zephra://acme/payments/specs/42?tab=notes#top"));
    EXPECT_TRUE(logged("[deeplink] resolve(zephra://acme/payments/specs/42?tab=notes#top, base=http://127.0.0.1:8080/app/) => "
                       "http://127.0.0.1:8080/acme/payments/specs/42?tab=notes#top"));
    // A frame with no view loads nothing and leaves the link pending for a later frame.
    drawAFrame();
    EXPECT_EQ(view.loads, std::vector<std::string>{}) << "loaded without a view";
    EXPECT_TRUE(links->pending());

    viewExists = true;
    drawAFrame();
    EXPECT_EQ(view.loads, std::vector<std::string>{"http://127.0.0.1:8080/acme/payments/specs/42?tab=notes#top"});
    EXPECT_FALSE(links->pending());
    // A third frame shows that a retry queued before the load does not load the link again.
    drawAFrame();
    EXPECT_EQ(view.loads.size(), 1u) << "a queued retry applied it again";
}

// A newer link replaces the pending one, so only specs/2 loads once a view exists.
TEST_F(PageDeepLinksTest, OfTwoLinksBeforeAnyViewOnlyTheSecondOpens) {
    receiver.link("zephra://specs/1");
    receiver.link("zephra://specs/2");
    EXPECT_TRUE(logged("[deeplink] stream event: zephra://specs/1"));
    EXPECT_TRUE(logged("[deeplink] stream event: zephra://specs/2"));
    drawAFrame();
    viewExists = true;
    drawAFrame();
    EXPECT_EQ(view.loads, std::vector<std::string>{"http://127.0.0.1:8080/specs/2"});
}

TEST_F(PageDeepLinksTest, WithAViewALinkOpensAtOnceInTheActiveTab) {
    viewExists = true;
    receiver.link("zephra:specs/7");
    EXPECT_EQ(view.loads, std::vector<std::string>{"http://127.0.0.1:8080/specs/7"});
}

TEST_F(PageDeepLinksTest, ErrorsAndLinksThatNameNothingAreLoggedAndTheStreamGoesOn) {
    viewExists = true;
    receiver.initialDone(std::nullopt, std::string("no launch arguments"));
    EXPECT_TRUE(logged("[deeplink] getInitialLink failed: no launch arguments"));
    receiver.error("not a valid zephra link: zephra://[x");
    EXPECT_TRUE(logged("[deeplink] stream error: not a valid zephra link: zephra://[x"));
    // Neither an empty zephra link nor another scheme resolves, and both only log null; the later
    // specs/8 still loads, so the stream stays subscribed after errors.
    receiver.link("zephra://");
    EXPECT_TRUE(logged("[deeplink] resolve(zephra://, base=http://127.0.0.1:8080/app/) => null"));
    receiver.link("https://example.test/specs");
    EXPECT_TRUE(logged("[deeplink] resolve(https://example.test/specs, base=http://127.0.0.1:8080/app/) => null"));
    EXPECT_TRUE(view.loads.empty());
    receiver.link("zephra://specs/8");
    EXPECT_EQ(view.loads, std::vector<std::string>{"http://127.0.0.1:8080/specs/8"});
}

TEST_F(PageDeepLinksTest, NoInitialLinkIsLoggedAsNull) {
    receiver.initialDone(std::nullopt, std::nullopt);
    EXPECT_TRUE(logged("[deeplink] getInitialLink => null"));
    EXPECT_FALSE(links->pending());
}

TEST_F(PageDeepLinksTest, GoingAwayCancelsTheSubscriptionAndPendingRetries) {
    // With no view the link is pending; destroying the hooks has to cancel both the subscription
    // and the queued retry, so the next frame loads nothing even though a view now exists.
    receiver.link("zephra://specs/9");
    links.reset();
    EXPECT_TRUE(receiver.cancelled);
    viewExists = true;
    drawAFrame();
    EXPECT_TRUE(view.loads.empty());
    // An answer after the hooks are gone is not logged.
    receiver.initialDone("zephra://specs/10", std::nullopt);  // answered after the page went
    EXPECT_FALSE(logged("[deeplink] getInitialLink => zephra://specs/10"));
}

}  // namespace
}  // namespace zephra::testing
