#include "host/win32/stand_in_engine.h"

#include <shellscalingapi.h>

#include <iostream>

namespace zephra::host::win32 {
namespace {

constexpr const wchar_t* viewWindowClass = L"ZephraEngineView";
constexpr COLORREF viewBackground = RGB(248, 250, 252);

LRESULT CALLBACK viewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        HBRUSH brush = CreateSolidBrush(viewBackground);
        FillRect(dc, &paint.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND createViewWindow(int width, int height) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = viewProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = viewWindowClass;
    RegisterClassW(&windowClass);
    // A hidden top-level until the host window embeds it.
    return CreateWindowExW(0, viewWindowClass, L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

std::wstring programFolder() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

}  // namespace

UINT EngineDpiForMonitor(HMONITOR monitor) {
    using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);
    HMODULE shcore = LoadLibraryW(L"Shcore.dll");
    if (!shcore) return USER_DEFAULT_SCREEN_DPI;
    auto getDpi = reinterpret_cast<GetDpiForMonitorFunction>(reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
    UINT dpiX = USER_DEFAULT_SCREEN_DPI, dpiY = USER_DEFAULT_SCREEN_DPI;
    if (!getDpi || FAILED(getDpi(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) dpiX = USER_DEFAULT_SCREEN_DPI;
    FreeLibrary(shcore);
    return dpiX;
}

StandInEngine::StandInEngine(int width, int height, const EngineProject& project, ApplicationStarter start)
    : link_(queue_.poster()), arguments_(project.entryPointArguments) {
    view_ = createViewWindow(width, height);
    if (!view_ || !start) return;
    StandInAppContext context;
    context.messenger = &link_.appEnd();
    context.view = view_;
    context.arguments = &arguments_;
    started_ = start(context);
    if (started_) forceRedraw();  // the first frame
}

StandInEngine::~StandInEngine() {
    if (view_) DestroyWindow(view_);
}

void* StandInEngine::registrarForPlugIn(const std::string& registrarName) {
    registrarNames_.push_back(registrarName);
    return this;
}

void StandInEngine::setNextFrameCallback(std::function<void()> callback) { nextFrame_ = std::move(callback); }

void StandInEngine::forceRedraw() {
    if (!started_) return;
    InvalidateRect(view_, nullptr, FALSE);
    queue_.poster()([this] { presentFrame(); });
}

void StandInEngine::presentFrame() {
    if (auto callback = std::exchange(nextFrame_, nullptr)) callback();
}

ApplicationStarter applicationLibraryStarter(const EngineProject& project) {
    const std::wstring path = programFolder() + project.applicationLibraryPath;
    return [path](const StandInAppContext& context) {
        HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!library) return false;
        // Never unloaded: the application's code runs until the process ends.
        auto entry = reinterpret_cast<StandInAppMain>(reinterpret_cast<void*>(GetProcAddress(library, standInAppEntryPoint)));
        return entry && entry(&context) == 0;
    };
}

}  // namespace zephra::host::win32
