#pragma once
// A top-level window of the host's own class that scales to its monitor's DPI, embeds one
// child filling its client area and hands each message to a virtual handler.
#include <windows.h>

#include <string>

namespace zephra::host::win32 {

struct Point {
    int x = 0, y = 0;  // 96-DPI units
};
struct Size {
    int width = 0, height = 0;  // 96-DPI units
};

class Win32Window {
public:
    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    bool CreateHostWindow(const std::wstring& title, Point origin, Size size);
    bool ShowHostWindow();
    void DestroyHostWindow();
    void EmbedView(HWND child);
    RECT ClientBounds() const;
    HWND WindowHandle() const { return windowHandle_; }
    void SetQuitOnDestroy(bool value) { quitOnDestroy_ = value; }

protected:
    virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    virtual bool OnWindowCreated() { return true; }
    virtual void OnWindowDestroyed() {}

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    bool quitOnDestroy_ = false;
    HWND windowHandle_ = nullptr;
    HWND contentHandle_ = nullptr;
};

// Reads "AppsUseLightTheme" and sets the title bar's dark mode from it; a failed read
// leaves the window as it is.
void ApplySystemDarkMode(HWND window);

}  // namespace zephra::host::win32
