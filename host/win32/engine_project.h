#pragma once
// What the UI engine is started with. The paths are relative to the program's folder and
// handed over as they are.
#include <string>
#include <vector>

namespace zephra::host::win32 {

inline constexpr const wchar_t* dataFolderName = L"data";
inline constexpr const wchar_t* engineAssetsFolderName = L"engine_assets";

struct EngineProject {
    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring applicationLibraryPath;
    std::string entryPointName;  // empty: the application's default entry point
    std::vector<std::string> entryPointArguments;
};

inline EngineProject buildEngineProject(const std::wstring& dataFolder) {
    EngineProject project;
    project.assetsPath = dataFolder + L"\\" + engineAssetsFolderName;
    project.icuDataPath = dataFolder + L"\\icudtl.dat";
    project.applicationLibraryPath = dataFolder + L"\\app.so";
    return project;
}

}  // namespace zephra::host::win32
