// The native host on Windows: prepares the process, creates the main window, which starts
// the engine and the application, and pumps messages until the window is destroyed.
#include <windows.h>
#include <objbase.h>

#include "host/win32/debug_console.h"
#include "host/win32/engine_window.h"
#include "host/win32/host_identity.h"
#include "host/win32/stand_in_engine.h"
#include "host/win32/wide_text.h"

using namespace zephra::host::win32;

int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
    AttachDebugConsole();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Held for the life of the process; a second launch still runs as its own instance.
    CreateMutexW(nullptr, FALSE, instanceMutexName);

    EngineProject project = buildEngineProject(dataFolderName);
    project.entryPointArguments = CommandLineArguments(GetCommandLineW());
    EngineWindow window(project, [](int width, int height, const EngineProject& p) -> std::unique_ptr<EngineViewController> {
        return std::make_unique<StandInEngine>(width, height, p, applicationLibraryStarter(p));
    });
    if (!window.CreateHostWindow(windowTitle, {windowOriginX, windowOriginY}, {windowWidth, windowHeight})) {
        return 1;
    }
    window.SetQuitOnDestroy(true);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    CoUninitialize();
    return 0;
}
