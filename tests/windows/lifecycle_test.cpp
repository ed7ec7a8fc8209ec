// The window's life: shown with the first frame, closing hides, "quit" and the end of the
// session destroy it and end the message loop.
#include "host_fixture.h"

namespace zephra::host::win32::testing {
namespace {

using channel::MethodResult;

// Compares all four edges exactly.
bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// WM_CLOSE only hides: the window survives and quitting stays false. A later show puts it back at
// exactly the same rectangle.
TEST_F(HostWindowTest, CloseHidesAndShowBringsTheWindowBackWhereItWas) {
    startHost();
    RECT before{};
    GetWindowRect(hwnd(), &before);

    SendMessageW(hwnd(), WM_CLOSE, 0, 0);  // caption button, Alt+F4, taskbar
    EXPECT_TRUE(IsWindow(hwnd()));
    EXPECT_FALSE(IsWindowVisible(hwnd()));
    EXPECT_FALSE(window_->quitting());

    EXPECT_EQ(call("zephra/window", "show").kind, MethodResult::Kind::success);
    EXPECT_TRUE(IsWindowVisible(hwnd()));
    RECT after{};
    GetWindowRect(hwnd(), &after);
    EXPECT_TRUE(sameRect(before, after));

    EXPECT_EQ(call("zephra/window", "hide").kind, MethodResult::Kind::success);
    EXPECT_FALSE(IsWindowVisible(hwnd()));
    EXPECT_TRUE(IsWindow(hwnd()));
}

// The application's close is not carried out during the call, so the test pumps until the window
// hides; no WM_QUIT may appear.
TEST_F(HostWindowTest, CloseFromTheApplicationIsHandledLaterAndOnlyHides) {
    startHost();
    EXPECT_EQ(call("zephra/window", "close").kind, MethodResult::Kind::success);
    EXPECT_TRUE(pumpUntil([this] { return !IsWindowVisible(hwnd()); }));
    EXPECT_TRUE(IsWindow(hwnd()));
    EXPECT_FALSE(quitCode.has_value());
}

// After minimising, show must both restore and show, so the wait checks that the window is not
// iconic and is visible.
TEST_F(HostWindowTest, ShowRestoresAMinimisedWindow) {
    startHost();
    EXPECT_EQ(call("zephra/window", "minimize").kind, MethodResult::Kind::success);
    EXPECT_TRUE(pumpUntil([this] { return IsIconic(hwnd()) != FALSE; }));
    call("zephra/window", "show");
    EXPECT_TRUE(pumpUntil([this] { return !IsIconic(hwnd()) && IsWindowVisible(hwnd()); }));
}

// SetQuitOnDestroy(true) makes destruction post WM_QUIT with 0, which pumpUntil catches in
// quitCode. Both the handle and the view controller must be cleared afterwards.
TEST_F(HostWindowTest, QuitDestroysTheWindowAndEndsTheLoopWithZero) {
    startHost();
    window_->SetQuitOnDestroy(true);
    HWND window = hwnd();
    channel::MethodChannel windowChannel(*app_, "zephra/window");
    bool replied = false;
    windowChannel.invoke("quit", {}, [&replied](MethodResult) { replied = true; });

    ASSERT_TRUE(pumpUntil([] { return quitCode.has_value(); })) << "no quit message";
    EXPECT_EQ(*quitCode, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(window_->WindowHandle(), nullptr);
    EXPECT_EQ(window_->viewController(), nullptr);
    EXPECT_TRUE(window_->quitting());
    // Gives a late quit reply time to arrive; none may, because the engine was torn down with the
    // window.
    pumpFor(200);
    EXPECT_FALSE(replied) << "the engine is gone: the reply of quit is dropped";
}

// The session asks first and may be cancelled by another program; the notice ends it.
TEST_F(HostWindowTest, EndOfSessionDestroysTheWindow) {
    struct Case {
        const char* name;
        bool hideFirst;
        bool cancelled;  // no end-session notice follows the query
    };
    // SetUp runs once for all cases, so each case resets quitCode itself and drops its window
    // before the next startHost.
    for (const Case& c : {Case{"log-off while shown", false, false}, Case{"log-off while hidden", true, false},
                          Case{"cancelled log-off, then close", false, true}}) {
        SCOPED_TRACE(c.name);
        quitCode.reset();
        startHost();
        window_->SetQuitOnDestroy(true);
        HWND window = hwnd();
        if (c.hideFirst) call("zephra/window", "hide");

        // Returning TRUE permits the session to end. The query only sets quitting; destruction
        // waits for the notice.
        EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
        EXPECT_TRUE(IsWindow(window)) << "the query alone destroys nothing";
        EXPECT_TRUE(window_->quitting());
        if (c.cancelled) {
            // A cancelled end (wParam FALSE) leaves the window alive.
            SendMessageW(window, WM_ENDSESSION, FALSE, 0);
            EXPECT_TRUE(IsWindow(window));
            SendMessageW(window, WM_CLOSE, 0, 0);  // quitting is never cleared: closing now ends
        } else {
            SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        }
        EXPECT_FALSE(IsWindow(window));
        EXPECT_TRUE(pumpUntil([] { return quitCode.has_value(); }));
        EXPECT_EQ(quitCode.value_or(-1), 0);
        window_.reset();
    }
}

// Plug-ins must be registered in exactly this order. One WM_FONTCHANGE must cause exactly one font
// reload in the engine.
TEST_F(HostWindowTest, PlugInsAreRegisteredInOrderAndFontChangesReachTheEngine) {
    startHost();
    EXPECT_EQ(engine_->registeredPlugIns(),
              (std::vector<std::string>{"DeepLinksPlugin", "UpdaterPlugin", "WebViewPlugin", "TrayIconPlugin", "UrlLauncherPlugin"}));
    SendMessageW(hwnd(), WM_FONTCHANGE, 0, 0);
    EXPECT_EQ(engine_->fontReloads(), 1);
}

// The startup callback returns false, so the engine does not start: CreateHostWindow must fail and
// no visible window may remain.
TEST_F(HostWindowTest, AnEngineThatDoesNotStartFailsWindowCreation) {
    window_ = std::make_unique<EngineWindow>(buildEngineProject(dataFolderName), [](int width, int height, const EngineProject& project) {
        return std::make_unique<StandInEngine>(width, height, project, [](const StandInAppContext&) { return false; });
    });
    EXPECT_FALSE(window_->CreateHostWindow(L"Zephra AI", {10, 10}, {640, 480}));
    EXPECT_FALSE(IsWindowVisible(window_->WindowHandle()));
}

}  // namespace
}  // namespace zephra::host::win32::testing
