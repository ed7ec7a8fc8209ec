#include "host/win32/wide_text.h"

#include <windows.h>
#include <shellapi.h>

namespace zephra::host::win32 {

std::string Utf8FromWide(const wchar_t* wide) {
    if (!wide || !*wide) return {};
    // WC_ERR_INVALID_CHARS: a lone surrogate fails instead of turning into U+FFFD.
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, utf8.data(), size, nullptr, nullptr) != size) return {};
    utf8.resize(static_cast<std::size_t>(size) - 1);  // the terminator
    return utf8;
}

std::vector<std::string> CommandLineArguments(const wchar_t* commandLine) {
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(commandLine, &count);
    std::vector<std::string> arguments;
    if (!argv) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(argv[i]));
    LocalFree(argv);
    return arguments;
}

}  // namespace zephra::host::win32
