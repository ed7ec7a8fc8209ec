#pragma once
// The engine this build runs with: it stands in for the UI engine, which is not available
// to the Windows build, and speaks the same host channels. Its view is a plain child
// window; the "application" it runs gets the other end of the channels.
#include <functional>
#include <string>
#include <vector>

#include "channel/messenger_link.h"
#include "host/win32/engine_view.h"
#include "host/win32/stand_in_app_abi.h"
#include "host/win32/task_queue.h"

namespace zephra::host::win32 {

// Starts the application with its context; false when it could not start.
using ApplicationStarter = std::function<bool(const StandInAppContext& context)>;

class StandInEngine : public EngineViewController {
public:
    StandInEngine(int width, int height, const EngineProject& project, ApplicationStarter start);
    ~StandInEngine() override;

    bool hasEngine() const override { return started_; }
    HWND viewWindow() const override { return started_ ? view_ : nullptr; }
    channel::BinaryMessenger& messenger() override { return link_.hostEnd(); }
    void* registrarForPlugIn(const std::string& registrarName) override;
    void setNextFrameCallback(std::function<void()> callback) override;
    void forceRedraw() override;
    std::optional<LRESULT> handleTopLevelWindowMessage(HWND, UINT, WPARAM, LPARAM) override { return std::nullopt; }
    void reloadSystemFonts() override { ++fontReloads_; }

    // What tests look at.
    const std::vector<std::string>& registeredPlugIns() const { return registrarNames_; }
    int fontReloads() const { return fontReloads_; }

private:
    void presentFrame();

    TaskQueue queue_;
    channel::MessengerLink link_;
    HWND view_ = nullptr;
    bool started_ = false;
    std::vector<std::string> arguments_;
    std::vector<std::string> registrarNames_;
    std::function<void()> nextFrame_;
    int fontReloads_ = 0;
};

// Loads the application library of the project (relative paths from the program's
// folder) and calls its entry point.
ApplicationStarter applicationLibraryStarter(const EngineProject& project);

}  // namespace zephra::host::win32
