#include "host_fixture.h"

#include "host/win32/host_identity.h"
#include "host/win32/shell_calls.h"
#include "host/win32/theme_registry.h"

namespace zephra::host::win32::testing {

// Last WM_QUIT exit code seen by pumpUntil; global, so SetUp clears it for each test.
std::optional<int> quitCode;
ShellRecord shellRecord;

// Drains every queued message before each check of `done`. WM_QUIT is recorded and skipped rather
// than dispatched, so pumping goes on. When nothing is ready, it waits up to 20 ms for new input
// instead of spinning. Returns true at once if `done` already holds.
bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!done()) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quitCode = static_cast<int>(message.wParam);
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // `done` is checked before the deadline, so a condition met in the last drain still counts
        // as success.
        if (done()) return true;
        if (GetTickCount64() >= deadline) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

// The condition is elapsed time; the timeout is set 1000 ms past it so the predicate, not the
// deadline, ends the pump.
void pumpFor(DWORD milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    pumpUntil([&] { return GetTickCount64() >= end; }, milliseconds + 1000);
}

void setPersonalizeValue(const wchar_t* name, std::optional<DWORD> value) {
    HKEY key = nullptr;
    // ASSERT in a void helper only returns from the helper; the calling test goes on.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, personalizeKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr), ERROR_SUCCESS);
    if (value) {
        // Writes the four bytes of the DWORD held in the optional.
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*value), sizeof(DWORD));
    } else {
        RegDeleteValueW(key, name);
    }
    RegCloseKey(key);
}

namespace {

// Each wrapper calls the system implementation first and records its HRESULT, so tests see real
// shell outcomes.
ShellCalls recordingCalls() {
    return {
        [](HWND window, DWORD attribute, const void* value, DWORD size) {
            const HRESULT result = systemShellCalls().setWindowAttribute(window, attribute, value, size);
            // The value is recorded only when the call passes a DWORD-sized payload; other sizes
            // are logged as 0xFFFFFFFF.
            shellRecord.attributes.push_back({attribute, size == sizeof(DWORD) ? *static_cast<const DWORD*>(value) : 0xFFFFFFFF, result});
            return result;
        },
        [](HWND window, const MARGINS* margins) {
            const HRESULT result = systemShellCalls().extendFrameIntoClientArea(window, margins);
            shellRecord.frameExtensions.push_back(result);
            return result;
        },
        [](ITaskbarList3* taskbar, HWND window, HICON icon, const wchar_t* description) {
            const HRESULT result = systemShellCalls().setOverlayIcon(taskbar, window, icon, description);
            // A null icon records as hasIcon false, which is how a cleared overlay shows up; the
            // description is copied into the record.
            shellRecord.overlays.push_back({icon != nullptr, description, result});
            return result;
        },
    };
}

}  // namespace

void HostWindowTest::SetUp() {
    quitCode.reset();
    shellRecord = {};
    // Installed before any window exists, so calls made during window creation are recorded too.
    shellCalls() = recordingCalls();
    savedAppsUseLight_ = readPersonalizeValue(appsUseLightThemeValue);
    savedSystemUsesLight_ = readPersonalizeValue(systemUsesLightThemeValue);
}

// Listeners hold the engine's messenger, which goes away with the window, so they are cleared
// before the window is reset.
void HostWindowTest::TearDown() {
    listeners_.clear();
    window_.reset();
    shellCalls() = systemShellCalls();
    setPersonalizeValue(appsUseLightThemeValue, savedAppsUseLight_);
    setPersonalizeValue(systemUsesLightThemeValue, savedSystemUsesLight_);
    pumpFor(50);  // let the destroyed window's leftovers drain
}

void HostWindowTest::startHost() {
    // EngineWindow calls this factory with the view size and project. The startup callback keeps
    // the application messenger and listens on the window and theme channels, recording each
    // incoming call as "method describe(argument)". Returning true lets the engine start.
    window_ = std::make_unique<EngineWindow>(buildEngineProject(dataFolderName), [this](int width, int height, const EngineProject& project) {
        auto engine = std::make_unique<StandInEngine>(width, height, project, [this](const StandInAppContext& context) {
            app_ = context.messenger;
            for (const char* name : {"zephra/window", "zephra/system_theme"}) {
                auto listener = std::make_unique<channel::MethodChannel>(*app_, name);
                listener->setHandler([this](const channel::MethodCall& c, channel::MethodResponder&) {
                    events_.push_back(c.method + " " + channel::describe(c.argument));
                });
                listeners_.push_back(std::move(listener));
            }
            return true;
        });
        // A raw pointer is kept before ownership moves to the window; it is valid only while
        // window_ lives.
        engine_ = engine.get();
        return engine;
    });
    ASSERT_TRUE(window_->CreateHostWindow(windowTitle, {windowOriginX, windowOriginY}, {windowWidth, windowHeight}));
    ASSERT_TRUE(pumpUntil([this] { return IsWindowVisible(hwnd()) != FALSE; })) << "the window never showed";
}

// Sends on a temporary channel and pumps until the reply arrives. If none comes within the pump
// timeout, the expectation fails and a noHandler result is returned instead.
channel::MethodResult HostWindowTest::call(const std::string& channelName, const std::string& method, const channel::Value& argument) {
    channel::MethodChannel channel(*app_, channelName);
    std::optional<channel::MethodResult> result;
    channel.invoke(method, argument, [&result](channel::MethodResult r) { result = std::move(r); });
    EXPECT_TRUE(pumpUntil([&result] { return result.has_value(); })) << "no reply to " << method;
    return result.value_or(channel::MethodResult::noHandler());
}

}  // namespace zephra::host::win32::testing
