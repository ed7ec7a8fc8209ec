#pragma once
// The UI engine as the window uses it, told by role: a view controller that owns the
// engine and its view, the messenger for the host channels, plug-in registrars, frame
// callbacks and the engine's share of the top-level window's messages.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "channel/binary_messenger.h"
#include "host/win32/engine_project.h"

namespace zephra::host::win32 {

class EngineViewController {
public:
    virtual ~EngineViewController() = default;
    // Both false when the engine or its view could not be created.
    virtual bool hasEngine() const = 0;
    virtual HWND viewWindow() const = 0;
    virtual channel::BinaryMessenger& messenger() = 0;
    // What a plug-in library registers itself with; null when the engine has none by that name.
    virtual void* registrarForPlugIn(const std::string& registrarName) = 0;
    // Called once, after the engine next presents a frame.
    virtual void setNextFrameCallback(std::function<void()> callback) = 0;
    virtual void forceRedraw() = 0;
    // The engine's answer to a message of the top-level window, when it handles it.
    virtual std::optional<LRESULT> handleTopLevelWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void reloadSystemFonts() = 0;
};

using ViewControllerFactory =
    std::function<std::unique_ptr<EngineViewController>(int width, int height, const EngineProject& project)>;

// The DPI of a monitor as the engine scales for it; 96 where the system cannot say.
UINT EngineDpiForMonitor(HMONITOR monitor);

}  // namespace zephra::host::win32
