// Permission requests of real WebKit pages with the engine's stand-in devices: the page gets
// a live microphone track once allowed, the desktop's Stop and Mute reach it, and the
// clipboard is read only when allowed.
#include <gdkmm/clipboard.h>
#include <gdkmm/display.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <cstdlib>

#include "app/permissions/site_permission_requests.h"
#include "plugins/web_view/webkit_web_view_facility.h"
#include "tests/support/gtk_pump.h"
#include "tests/support/manual_scheduler.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_http_server.h"

namespace zephra::app {
namespace {

using namespace zephra::testing;
using plugins::web_view::CaptureActivity;
using plugins::web_view::CaptureDevice;
using K = PermissionKind;

// The page script offers askMicrophone and readClipboard, and each writes its outcome to
// window.result as "track <readyState>", "text <text>" or "error <name>". The test can then poll a
// single variable. The onended and onmute handlers set the flags that the Stop and Mute checks
// read.
constexpr const char* mediaPage = R"(<title>Media</title><script>
  window.result = '';
  window.askMicrophone = () => navigator.mediaDevices.getUserMedia({ audio: true }).then((stream) => {
    window.track = stream.getAudioTracks()[0];
    window.track.onended = () => { window.ended = true; };
    window.track.onmute = () => { window.muted = true; };
    window.result = 'track ' + window.track.readyState;
  }, (error) => { window.result = 'error ' + error.name; });
  window.readClipboard = () => navigator.clipboard.readText().then(
    (text) => { window.result = 'text ' + text; }, (error) => { window.result = 'error ' + error.name; });
</script>media)";

// Each test gets a fresh server, tab model, WebKit view host and request handler, while all tests
// share one web data directory for the process.
struct RealPermissions : ::testing::Test {
    // Static so that every test in the suite shares one profile directory, created in
    // SetUpTestSuite before any fixture builds a view.
    static inline TempDir* profile = nullptr;
    TestHttpServer server;
    std::unique_ptr<TabsController> tabs;
    std::unique_ptr<plugins::web_view::WebViewFacility> facility;
    WebViewDiagnostics diagnostics{"wv", [](const std::string&) {}};
    ManualScheduler scheduler;
    // The store lives as long as the fixture, so a decision made in one pass of a loop is still
    // there in the next pass unless it is forgotten.
    PermissionStore store{nullptr};
    std::unique_ptr<SitePermissionRequests> requests;
    Gtk::Window window;
    WebViewHost* host = nullptr;
    bool loaded = false;

    static void SetUpTestSuite() {
        profile = new TempDir;  // the web data of this process, before the first view
        // Overwriting HOME and the XDG data and cache variables sends WebKit's storage into the
        // temporary profile instead of the real user's directories.
        for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) setenv(var, profile->path().c_str(), 1);
        // This is set at suite setup, so it is already in the environment when SetUp creates the
        // first WebKit view.
        setenv("ZEPHRA_MOCK_CAPTURE_DEVICES", "1", 1);
    }

    void SetUp() override {
        // The page must be registered before the tab model exists, because the first tab loads the
        // address that the lambda returns.
        server.page("/media", mediaPage);
        tabs = std::make_unique<TabsController>([this] { return server.url("/media"); });
        facility = plugins::web_view::createWebKitWebViewFacility();
        TabViewEvents events;
        host = Gtk::make_managed<WebViewHost>(*tabs, *facility, diagnostics, events);
        // The request handler holds references to the host, tabs, store and scheduler, so it must
        // not outlive any of them.
        requests = std::make_unique<SitePermissionRequests>(*host, *tabs, store, scheduler);
        TabViewListener listener;
        // This fires on any finished load. SetUp waits for it so that askMicrophone and
        // readClipboard are defined before a test calls them.
        listener.loadStopped = [this](const std::string&, plugins::web_view::WebViewController&) { loaded = true; };
        // The subscription is kept in a member so the listener stays registered after SetUp
        // returns.
        subscription_ = host->events().subscribe(std::move(listener));
        window.set_default_size(800, 600);
        window.set_child(*host);
        window.present();
        ASSERT_TRUE(pumpUntil([&] { return loaded; }));
    }
    void TearDown() override {
        // The request handler is dropped before the window, because destroying the window frees
        // the managed host that the handler refers to.
        requests.reset();
        window.destroy();
    }

    std::string origin() const { return facility->originOf(server.url("/media")).value_or(""); }
    plugins::web_view::WebViewController& view() { return *host->activeController(); }
    // Runs a script and waits for its result as JSON text.
    std::string evaluate(const std::string& script) {
        std::optional<std::string> result;
        bool done = false;
        // The callback receives nullopt when evaluation fails, and that case comes back as
        // "(failed)".
        view().evaluateJavaScript(script, [&](std::optional<std::string> json) {
            result = std::move(json);
            done = true;
        });
        pumpUntil([&] { return done; });
        return result.value_or("(failed)");
    }
    bool awaitPage(const std::string& condition) {
        // Boolean(...) makes the JSON answer exactly "true" or "false". Every poll is a full
        // script round trip.
        return pumpUntil([&] { return evaluate("Boolean(" + condition + ")") == "true"; });
    }
    PermissionCard* awaitCard() {
        // This returns null if no card shows up before pumpUntil gives up, so callers assert on
        // it. "tab-0" is the fixture's only tab.
        pumpUntil([&] { return requests->cardOf("tab-0") != nullptr; });
        return requests->cardOf("tab-0");
    }

private:
    TabViewEvents::Subscription subscription_;
};

TEST_F(RealPermissions, AllowedMicrophoneIsLiveAndStopAndMuteReachThePage) {
    // The trailing "; 0" makes the script's value a plain number rather than the pending promise,
    // so evaluate returns while getUserMedia waits for the card.
    evaluate("askMicrophone(); 0");
    PermissionCard* card = awaitCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->question(), origin().substr(7) + " wants to use your microphone");
    card->allowButton().activate();
    ASSERT_TRUE(awaitPage("window.result === 'track live'")) << evaluate("window.result");
    // Allowing is not enough on its own; the tab model must also report the microphone as active
    // capture.
    ASSERT_TRUE(pumpUntil([&] { return tabs->captureOf("tab-0").microphone == CaptureActivity::active; }));
    EXPECT_EQ(store.decision(origin(), K::microphone), Decision::allow);

    // Muting from the app side must raise the track's mute event in the page and also show as
    // muted in the tab model.
    view().setCaptureState(CaptureDevice::microphone, CaptureActivity::muted);
    EXPECT_TRUE(awaitPage("window.muted")) << "Mute did not reach the track";
    EXPECT_TRUE(pumpUntil([&] { return tabs->captureOf("tab-0").microphone == CaptureActivity::muted; }));
    view().setCaptureState(CaptureDevice::microphone, CaptureActivity::none);
    EXPECT_TRUE(awaitPage("window.ended && window.track.readyState === 'ended'")) << "Stop did not end the track";
    // any() is false once no device is being captured for the tab.
    EXPECT_TRUE(pumpUntil([&] { return !tabs->captureOf("tab-0").any(); }));
}

TEST_F(RealPermissions, ClipboardIsReadOnlyWhenAllowed) {
    // The page reads this text through navigator.clipboard when it is allowed to.
    Gdk::Display::get_default()->get_clipboard()->set_text("from the test");
    for (bool allow : {true, false}) {
        SCOPED_TRACE(allow ? "allowed" : "refused");
        // Forgetting the previous pass's answer makes each pass raise a new card instead of
        // reusing a stored decision.
        store.forget(origin(), K::clipboard);
        // Not awaited: the page's read waits in the engine for the answer.
        view().evaluateJavaScript("window.result = ''; readClipboard(); 0", [](std::optional<std::string>) {});
        PermissionCard* card = awaitCard();
        ASSERT_TRUE(card);
        EXPECT_EQ(card->question(), origin().substr(7) + " wants to see text and images you copy");
        (allow ? card->allowButton() : card->dontAllowButton()).activate();
        ASSERT_TRUE(awaitPage("window.result !== ''"));
        // evaluate returns JSON, so the expected strings carry their own quotes.
        EXPECT_EQ(evaluate("window.result"), allow ? "\"text from the test\"" : "\"error NotAllowedError\"");
    }
}

}  // namespace
}  // namespace zephra::app
