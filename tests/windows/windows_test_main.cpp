#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The host's thread is a single-threaded apartment; the tests run on it the same way.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // What ZephraAI.exe's manifest asks for, so the window scales the same way here.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
