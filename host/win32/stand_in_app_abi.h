#pragma once
// The entry point the stand-in engine calls in the application library ("data\app.so").
#include <windows.h>

#include <string>
#include <vector>

#include "channel/binary_messenger.h"

namespace zephra::host::win32 {

struct StandInAppContext {
    int version = 1;
    channel::BinaryMessenger* messenger = nullptr;
    HWND view = nullptr;
    const std::vector<std::string>* arguments = nullptr;  // UTF-8, after the program path
};

inline constexpr const char* standInAppEntryPoint = "zephra_app_main";
// 0 when the application has started.
using StandInAppMain = int (*)(const StandInAppContext*);

}  // namespace zephra::host::win32
