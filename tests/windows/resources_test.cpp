// What ZephraAI.exe carries: the application icon 101 in six sizes and its manifest.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::wstring programPath() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder = folder.substr(0, folder.find_last_of(L"\\/"));
    // ZephraAI.exe is looked for one folder above the folder holding the test executable.
    return folder.substr(0, folder.find_last_of(L"\\/")) + L"\\ZephraAI.exe";
}

#pragma pack(push, 2)
// Packing to 2 bytes keeps each entry at the 14 bytes the icon group resource uses; with default
// packing the id would be padded and every entry after the first misread.
struct IconDirectoryEntry {
    BYTE width, height, colors, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct IconDirectory {
    WORD reserved, type, count;
    IconDirectoryEntry entries[1];
};
#pragma pack(pop)

TEST(ProgramResources, IconAndManifest) {
    // Loaded only as data and image resources, so none of the program's code runs.
    HMODULE program = LoadLibraryExW(programPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr);

    HRSRC group = FindResourceW(program, MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    ASSERT_NE(group, nullptr) << "no icon 101";
    const auto* directory = static_cast<const IconDirectory*>(LockResource(LoadResource(program, group)));
    std::vector<int> sizes;
    for (WORD i = 0; i < directory->count; ++i) {
        const auto& entry = directory->entries[i];
        // A BYTE cannot hold 256, so the largest size is stored as 0.
        sizes.push_back(entry.width == 0 ? 256 : entry.width);  // 0 means 256
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 64, 128, 256}));

    // Type 24 is RT_MANIFEST, and id 1 is the manifest an executable uses.
    HRSRC manifestResource = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(manifestResource, nullptr) << "no manifest";
    // The manifest is not null-terminated, so its length comes from SizeofResource.
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(program, manifestResource))),
                               SizeofResource(program, manifestResource));
    for (const char* part : {"level=\"asInvoker\"", ">PerMonitorV2<", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    FreeLibrary(program);
}

}  // namespace
