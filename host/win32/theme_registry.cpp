#include "host/win32/theme_registry.h"

#include <windows.h>

namespace zephra::host::win32 {

std::optional<std::uint32_t> readPersonalizeValue(const wchar_t* valueName) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, personalizeKey, valueName, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

}  // namespace zephra::host::win32
