#pragma once
// A real EngineWindow on the Wine desktop with the stand-in engine; the test plays the
// application on the other end of the channels. Shell calls go to the system and are
// recorded on the way.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "channel/method_channel.h"
#include "host/win32/engine_window.h"
#include "host/win32/stand_in_engine.h"

namespace zephra::host::win32::testing {

// Pumps this thread's messages until `done` or the timeout; false on timeout. A WM_QUIT
// seen on the way is kept in `quitCode`.
bool pumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 20000);
// Pumps for a while so that posted work has run.
void pumpFor(DWORD milliseconds);
extern std::optional<int> quitCode;

struct AttributeCall {
    DWORD attribute;
    DWORD value;
    HRESULT result;
};
struct OverlayCall {
    bool hasIcon;
    std::wstring description;
    HRESULT result;
};
struct ShellRecord {
    std::vector<AttributeCall> attributes;
    std::vector<HRESULT> frameExtensions;
    std::vector<OverlayCall> overlays;
};
extern ShellRecord shellRecord;

// HKCU ...\Themes\Personalize values; nullopt deletes the value.
void setPersonalizeValue(const wchar_t* name, std::optional<DWORD> value);

class HostWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window and waits until it shows with the first frame.
    void startHost();
    HWND hwnd() const { return window_->WindowHandle(); }
    channel::MethodResult call(const std::string& channelName, const std::string& method, const channel::Value& argument = {});
    // Events the host sent on a channel, as "method describe(argument)".
    std::vector<std::string>& events() { return events_; }

    std::unique_ptr<EngineWindow> window_;
    StandInEngine* engine_ = nullptr;
    channel::BinaryMessenger* app_ = nullptr;

private:
    std::vector<std::string> events_;
    std::vector<std::unique_ptr<channel::MethodChannel>> listeners_;
    std::optional<DWORD> savedAppsUseLight_, savedSystemUsesLight_;
};

}  // namespace zephra::host::win32::testing
