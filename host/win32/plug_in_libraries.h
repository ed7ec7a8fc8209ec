#pragma once
// The five plug-in libraries in their registration order. Their Windows builds are not
// part of this tree yet: the registrars are asked for, and there is nothing to register.
namespace zephra::host::win32 {

struct PlugInLibrary {
    const char* registrarName;
    void (*registerWith)(void* registrar);  // null: the library is not in this build
};

inline constexpr PlugInLibrary plugInLibraries[] = {
    {"DeepLinksPlugin", nullptr},
    {"UpdaterPlugin", nullptr},
    {"WebViewPlugin", nullptr},
    {"TrayIconPlugin", nullptr},
    {"UrlLauncherPlugin", nullptr},
};

}  // namespace zephra::host::win32
