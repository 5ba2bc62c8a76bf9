// The file list and the streaming thread priorities.
#include "VideoFixture.h"

#include "core/Registry.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <set>

using namespace videotest;

namespace {

// Checks the list of playable files that VIDEO_UpdateFileList builds from the folder given to
// VIDEO_SetPath, and the thread priorities that VIDEO_Open writes to the registry. The list tests
// put files below the device root, set the folder, update, and read the names back by index. They
// compare sets where the order of the names does not matter.
std::set<std::wstring> Names() {
    std::set<std::wstring> names;
    for (DWORD i = 0; i < VIDEO_GetFileCount(); ++i) names.insert(VIDEO_GetFileName((int)i));
    return names;
}

TEST_F(VideoTest, FileListKeepsPlayableNames) {
    // The ending is matched without regard to case and needs no dot, so "MYAVI" and "avi" are
    // kept, while "x.ts.bak" is dropped because only its end counts.
    for (const char* name : {"CLIP.M2TS", "clip.avi", "MYAVI", "readme.txt", "a.Mp4", "avi", "x.ts.bak"})
        MakeFile(std::string("demo/") + name);
    // A folder with a playable name must not be listed.
    std::filesystem::create_directories(root.HostPath("demo/x.avi"));
    // The longest name kept has 128 characters; one more and the file is left out.
    MakeFile("demo/" + std::string(129 - 4, 'n') + ".avi");  // 129 characters
    MakeFile("demo/" + std::string(128 - 4, 'm') + ".avi");  // 128 characters
    VIDEO_SetPath(L"\\Demo");
    EXPECT_EQ(VIDEO_UpdateFileList(), 0);
    EXPECT_EQ(Names(), (std::set<std::wstring>{L"CLIP.M2TS", L"clip.avi", L"MYAVI", L"a.Mp4", L"avi",
                                               std::wstring(124, L'm') + L".avi"}));
    EXPECT_EQ(VIDEO_GetFileName((int)VIDEO_GetFileCount()), nullptr);
    EXPECT_EQ(VIDEO_GetFileName(-1), nullptr);
}

TEST_F(VideoTest, FileListStopsAt255Names) {
    for (int i = 0; i < 260; ++i) MakeFile("many/" + std::to_string(1000 + i) + ".mp4");
    VIDEO_SetPath(L"\\many");
    EXPECT_EQ(VIDEO_UpdateFileList(), 0);
    EXPECT_EQ(VIDEO_GetFileCount(), 255u);
    EXPECT_STREQ(VIDEO_GetFileName(0), L"1000.mp4");  // in the order the folder lists them
    EXPECT_STREQ(VIDEO_GetFileName(254), L"1254.mp4");
}

TEST_F(VideoTest, FolderThatCannotBeSearchedKeepsTheList) {
    MakeFile("demo/a.mp4");
    VIDEO_SetPath(L"\\demo");
    ASSERT_EQ(VIDEO_UpdateFileList(), 0);
    VIDEO_SetPath(L"\\nowhere");
    EXPECT_EQ(VIDEO_UpdateFileList(), 1);
    EXPECT_EQ(Names(), (std::set<std::wstring>{L"a.mp4"}));
    // A folder that lists but holds nothing playable empties it.
    MakeFile("empty/notes.txt");
    VIDEO_SetPath(L"\\empty");
    EXPECT_EQ(VIDEO_UpdateFileList(), 0);
    EXPECT_EQ(VIDEO_GetFileCount(), 0u);
}

DWORD ReadPriority(const wchar_t* name) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\DirectShow\\ThreadPriority", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return 0;
    DWORD value = 0, size = sizeof value, type = 0;
    RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // The type stays 0 when the value is missing, so a missing key, a missing value and a wrong
    // type all give 0, which none of the expected priorities is.
    return type == REG_DWORD ? value : 0;
}

TEST_F(VideoTest, OpenWritesThreadPrioritiesAndUnloadDeletesThem) {
    EXPECT_EQ(VIDEO_Open(), 0);
    EXPECT_EQ(VIDEO_Open(), 0);  // again: the same values
    struct Case {
        const wchar_t* name;
        DWORD value;
    } cases[] = {{L"Highest", 249}, {L"AboveNormal", 250}, {L"Normal", 251},
                 {L"BelowNormal", 252}, {L"Video", 248}, {L"AsyncVideoRenderer", 248}};
    for (const Case& c : cases) EXPECT_EQ(ReadPriority(c.name), c.value) << c.name;
    video::VideoLibraryUnload();
    HKEY key;
    // The key itself must be gone, not just its values.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\DirectShow\\ThreadPriority", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
}

}  // namespace
