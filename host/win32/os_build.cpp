#include "host/win32/os_build.h"

#include <windows.h>

static_assert(sizeof(OSVERSIONINFOW) == 276);

namespace zephra::host::win32 {

std::optional<std::uint32_t> SystemBuildNumber() {
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll) return std::nullopt;
    auto getVersion = reinterpret_cast<RtlGetVersionFunction>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    if (!getVersion) return std::nullopt;
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;  // 276: the basic record is enough for the build
    if (getVersion(&version) != 0) return std::nullopt;
    return version.dwBuildNumber;
}

}  // namespace zephra::host::win32
