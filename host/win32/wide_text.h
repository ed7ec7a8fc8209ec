#pragma once
#include <string>
#include <vector>

namespace zephra::host::win32 {

// UTF-16 to UTF-8; empty for an empty text and for one that cannot be converted (an
// unpaired surrogate, for instance).
std::string Utf8FromWide(const wchar_t* wide);

// The arguments of a command line after the program path, split as the system splits
// them, each through Utf8FromWide: positions are kept. Empty when splitting fails.
std::vector<std::string> CommandLineArguments(const wchar_t* commandLine);

}  // namespace zephra::host::win32
