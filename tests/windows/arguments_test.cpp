/*
 * Checks CommandLineArguments, which splits a wide Windows command line, drops the program name,
 * and returns the remaining arguments as UTF-8 strings. Checks buildEngineProject, which builds
 * engine paths relative to a given data folder.
 */
#include <gtest/gtest.h>

#include "host/win32/engine_project.h"
#include "host/win32/wide_text.h"

namespace zephra::host::win32 {
namespace {

TEST(CommandLineArguments, DropTheProgramAndKeepEveryPosition) {
    struct Case {
        const char* name;
        std::wstring commandLine;
        std::vector<std::string> arguments;
    };
    // Positions are kept even when an argument is lost: an empty quoted argument stays "", and an
    // argument with an unpaired surrogate comes back as "" instead of being dropped. Characters
    // outside ASCII, including a surrogate pair, come back UTF-8 encoded.
    const Case cases[] = {
        {"program only", L"ZephraAI.exe", {}},
        {"quoted program path with spaces", L"\"C:\\Program Files\\Zephra AI\\ZephraAI.exe\" --x", {"--x"}},
        {"quoted argument", L"ZephraAI.exe a \"b c\"", {"a", "b c"}},
        {"empty argument", L"ZephraAI.exe \"\" z", {"", "z"}},
        {"non-ASCII and a surrogate pair", L"ZephraAI.exe zephra://specs/\u00e9 \U0001F600", {"zephra://specs/\xC3\xA9", "\xF0\x9F\x98\x80"}},
        {"unpaired high surrogate", std::wstring(L"ZephraAI.exe a ") + wchar_t(0xD800) + L"x z", {"a", "", "z"}},
        {"unpaired low surrogate", std::wstring(L"ZephraAI.exe ") + wchar_t(0xDC00) + L" z", {"", "z"}},
    };
    for (const auto& c : cases) EXPECT_EQ(CommandLineArguments(c.commandLine.c_str()), c.arguments) << c.name;
}

TEST(EngineProject, PointsIntoTheDataFolderWithRelativePaths) {
    const auto project = buildEngineProject(L"data");
    EXPECT_EQ(project.applicationLibraryPath, L"data\\app.so");
    EXPECT_EQ(project.icuDataPath, L"data\\icudtl.dat");
    // rfind with position 0 acts as a prefix test: it returns 0 only when the assets path starts
    // with "data\".
    EXPECT_EQ(project.assetsPath.rfind(L"data\\", 0), 0u);
    EXPECT_TRUE(project.entryPointName.empty());
}

}  // namespace
}  // namespace zephra::host::win32
