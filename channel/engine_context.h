#pragma once
// The engine boundary: the one entry point the host calls in the application library.
// Nothing but channel messages passes between the two once the application runs; the
// context only hands over where to build, the messenger and the platform facilities.
#include <functional>
#include <string>
#include <vector>

#include "channel/binary_messenger.h"

typedef struct _GtkWidget GtkWidget;

namespace zephra {
namespace plugins {
struct PlatformFacilities;  // plugins/platform_facilities.h: the channel layer names it only
}

// Names of the host channels.
inline constexpr const char* themeChannelName = "com.hollin.zephra/theme";
inline constexpr const char* windowChannelName = "zephra/window";
inline constexpr const char* dockBadgeChannelName = "zephra/dock_badge";
inline constexpr const char* systemThemeChannelName = "zephra/system_theme";

struct EngineContext {
    GtkWidget* viewContainer = nullptr;  // a GtkBox filling the window
    channel::BinaryMessenger* messenger = nullptr;
    const plugins::PlatformFacilities* facilities = nullptr;  // never null; lives as long as the process
    std::vector<std::string> arguments;  // after the program path, UTF-8
    // The application calls this once, when its root is in the view container (true) or
    // when it could not build one (false), possibly after the entry point has returned:
    // start-up may wait for the desktop first. The window shows with the root's first
    // frame; without a root the program ends with exit code 1.
    std::function<void(bool built)> rootReady;
};

inline constexpr const char* appEntryPointSymbol = "zephra_app_main";
inline constexpr const char* appShutdownSymbol = "zephra_app_shutdown";
inline constexpr const char* appLibraryRelativePath = "data/libzephra-app.so";
// The application's asset files (tray icons), beside its library.
inline constexpr const char* appAssetsRelativePath = "data/assets";

// 0 when the application has started (it reports its root through `rootReady`);
// anything else fails start-up.
using AppEntryPoint = int (*)(const EngineContext*);
// Releases everything the application built, before the host drops the messenger.
using AppShutdown = void (*)();

}  // namespace zephra
