#include "KeyThreadDriveCalls.h"
#include "TestSupport.h"
#include "core/Codec.h"
#include "core/Debug.h"
#include "core/DriveCalls.h"
#include "core/Files.h"
#include "core/Sync.h"
#include "core/internal/DevicePath.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace {

class DevicePath : public ::testing::Test {
protected:
    testsupport::TempDeviceRoot root;

    void MakeHost(const std::string& relative) { root.WriteHostFile(relative, "x"); }
    // The mapped host path below the root ("" for the root itself), or
    // "error N" when refused.
    std::string Map(std::wstring_view devicePath) {
        std::string host;
        SetLastError(0);
        if (!plat::MapDevicePath(devicePath, host)) return "error " + std::to_string(GetLastError());
        EXPECT_EQ(host.compare(0, root.Path().size(), root.Path()), 0) << host;
        std::string below = host.substr(root.Path().size());
        return below.empty() ? below : below.substr(1);
    }
};

TEST_F(DevicePath, MatchesEachComponentWithoutRegardToCase) {
    MakeHost("Nand Flash/data/velmora_config.db");
    MakeHost("nand/Demo/A.mp4");
    struct {
        const wchar_t* device;
        const char* host;
    } cases[] = {
        {L"\\Nand Flash\\data\\velmora_config.db", "Nand Flash/data/velmora_config.db"},
        {L"\\nand flash\\DATA\\Velmora_Config.DB", "Nand Flash/data/velmora_config.db"},
        {L"\\NAND FLASH\\data\\", "Nand Flash/data"},
        {L"/nand flash/data/velmora_config.db", "Nand Flash/data/velmora_config.db"},
        {L"\\\\nand flash\\.\\\\data\\.\\velmora_config.db", "Nand Flash/data/velmora_config.db"},
        {L"nand flash\\data", "Nand Flash/data"},  // relative: from the root
        {L"\\NAND\\demo\\a.MP4", "nand/Demo/A.mp4"},
        {L"\\", ""},
        {L"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Map(c.device), c.host) << plat::ToUtf8(c.device);
}

TEST_F(DevicePath, MissingComponentsKeepTheCaseGiven) {
    MakeHost("Nand Flash/data/x.db");
    EXPECT_EQ(Map(L"\\NAND FLASH\\Data\\New.DB"), "Nand Flash/data/New.DB");
    EXPECT_EQ(Map(L"\\nand flash\\New Folder\\DATA\\x.db"), "Nand Flash/New Folder/DATA/x.db");
    EXPECT_EQ(Map(L"\\Storage Card\\Qv"), "Storage Card/Qv");
}

TEST_F(DevicePath, ExactCaseWinsElseTheSmallestNameInByteOrder) {
    MakeHost("d/abc");
    MakeHost("d/Abc");
    MakeHost("d/ABC");
    EXPECT_EQ(Map(L"\\d\\Abc"), "d/Abc");
    EXPECT_EQ(Map(L"\\d\\abc"), "d/abc");
    EXPECT_EQ(Map(L"\\D\\aBc"), "d/ABC");
    EXPECT_EQ(Map(L"\\D\\aBc"), "d/ABC");
}

TEST_F(DevicePath, FoldsLatinGreekAndCyrillicLetters) {
    MakeHost("Übung/ÆØÅ Çé Œuvre ŁÓDŹ Ÿ Ω Жук.txt");
    EXPECT_EQ(Map(L"\\übung\\æøå çÉ œUVRE łóDź ÿ ω жУК.TXT"), "Übung/ÆØÅ Çé Œuvre ŁÓDŹ Ÿ Ω Жук.txt");

    struct {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    } cases[] = {
        {L"straße", L"STRASSE", false},  // no one-to-many folding
        {L"ĳssel", L"Ĳssel", true},
        {L"ľubica", L"Ľubica", true},
        {L"ŉ", L"N", false},
        {L"ΆΈΉΊΌΎΏ", L"άέήίόύώ", true},
        {L"Σσς", L"σσσ", true},
        {L"Ѐ", L"ѐ", true},
        {L"x×", L"X÷", false},  // multiplication and division signs are not a pair
    };
    for (const auto& c : cases) EXPECT_EQ(PlatformFile_NamesEqual(c.a, c.b), c.same) << plat::ToUtf8(c.a);
}

TEST_F(DevicePath, RefusesDotDotForbiddenCharactersAndTheLayersFolder) {
    MakeHost("nand flash/x.txt");
    const std::string invalid = "error " + std::to_string(ERROR_INVALID_NAME);
    const std::string denied = "error " + std::to_string(ERROR_ACCESS_DENIED);
    struct {
        std::wstring device;
        std::string result;
    } cases[] = {
        {L"\\nand flash\\..\\etc", invalid},
        {L"..", invalid},
        {L"\\nand flash\\x.txt\\..", invalid},
        {L"nand flash/../../etc/passwd", invalid},
        {L"\\nand flash\\a<b", invalid},
        {L"\\nand flash\\a>b", invalid},
        {L"\\nand flash\\a:b", invalid},
        {L"\\nand flash\\a\"b", invalid},
        {L"\\nand flash\\a|b", invalid},
        {L"\\nand flash\\a?b", invalid},
        {L"\\nand flash\\*.txt", invalid},
        {L"\\nand flash\\a\x01" L"b", invalid},
        {L"\\nand flash\\a\x1f", invalid},
        {std::wstring(L"\\nand flash\\x\0y.txt", 19), invalid},
        {L"\\.system\\registry", denied},
        {L"\\.\\.SYSTEM", denied},
        {L"\\nand flash\\.system", "nand flash/.system"},  // only the root's own folder is the layer's
        {L"\\nand flash\\...", "nand flash/..."},
    };
    for (const auto& c : cases) EXPECT_EQ(Map(c.device), c.result) << plat::ToUtf8(c.device);

    std::string host;
    SetLastError(0);
    EXPECT_FALSE(plat::MapDevicePath((const wchar_t*)nullptr, host));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
}

TEST_F(DevicePath, ANameThatFoldsLikeTheLayersFolderNeverReachesIt) {
    PlatformSystemPath("registry");
    // U+017F (long s) folds to "s": the lookup must not land in "<root>/.system".
    EXPECT_EQ(Map(L"\\.\x017Fystem\\registry"), std::string(".\xC5\xBF" "ystem/registry"));
}

// Links on a drive (formatted by another system) or in a volume: a path must
// stay inside its volume once they are resolved. The drive is a link to its
// mount point, as the device makes it; that link itself is the volume.
TEST_F(DevicePath, LinksThatLeaveTheirVolumeAreRefused) {
    namespace fs = std::filesystem;
    const fs::path host(root.Path());
    MakeHost("mnt/usb/course/a.evt");
    MakeHost("nand flash/secret.txt");
    MakeHost(".system/registry");
    fs::create_directories(host / "mnt/nowhere");
    fs::create_directory_symlink(host / "mnt/usb", host / "hdd");
    const fs::path drive = host / "mnt/usb";
    fs::create_symlink("a.evt", drive / "course/inside.lnk");
    fs::create_directory_symlink(host / "hdd", drive / "self");
    fs::create_directory_symlink("..", drive / "up");
    fs::create_symlink(host / "nand flash/secret.txt", drive / "secret.evt");
    fs::create_directory_symlink("/etc", drive / "etc");
    fs::create_directory_symlink(host / ".system", drive / "sys");
    fs::create_symlink(host / "mnt/nowhere/x", drive / "dangling");
    fs::create_symlink("loop", drive / "loop");
    fs::create_directory_symlink("../mnt/usb", host / "nand flash/out");

    const std::string denied = "error " + std::to_string(ERROR_ACCESS_DENIED);
    struct {
        const wchar_t* device;
        std::string result;
    } cases[] = {
        {L"\\hdd", "hdd"},
        {L"\\hdd\\course\\a.evt", "hdd/course/a.evt"},
        {L"\\hdd\\course\\inside.lnk", "hdd/course/inside.lnk"},
        {L"\\hdd\\self\\course\\a.evt", "hdd/self/course/a.evt"},
        {L"\\hdd\\self\\new.txt", "hdd/self/new.txt"},
        {L"\\hdd\\up\\nowhere", denied},
        {L"\\hdd\\up", denied},
        {L"\\hdd\\secret.evt", denied},
        {L"\\HDD\\Secret.EVT", denied},
        {L"\\hdd\\etc\\passwd", denied},
        {L"\\hdd\\ETC\\new.txt", denied},
        {L"\\hdd\\sys\\registry", denied},
        {L"\\hdd\\dangling", denied},
        {L"\\hdd\\loop", denied},
        {L"\\nand flash\\out\\course\\a.evt", denied},
        {L"\\nand flash\\secret.txt", "nand flash/secret.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(Map(c.device), c.result) << plat::ToUtf8(c.device);

    // The files themselves: no open, read or creation goes through such a link.
    PlatformDebug_BeginCapture();
    SetLastError(0);
    EXPECT_EQ(CreateFileW(L"\\hdd\\secret.evt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(CreateFileW(L"\\hdd\\dangling", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_FALSE(fs::exists(host / "mnt/nowhere/x"));
    EXPECT_EQ(GetFileAttributesW(L"\\hdd\\etc\\passwd"), INVALID_FILE_ATTRIBUTES);
    WIN32_FIND_DATAW found;
    EXPECT_EQ(FindFirstFileW(L"\\hdd\\etc\\*", &found), INVALID_HANDLE_VALUE);
    const std::wstring log = PlatformDebug_EndCapture();
    EXPECT_NE(log.find(L"/hdd/secret.evt: a link leads out of its volume"), std::wstring::npos) << plat::ToUtf8(log);

    HANDLE inside = CreateFileW(L"\\hdd\\course\\inside.lnk", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    ASSERT_NE(inside, INVALID_HANDLE_VALUE);
    char byte = 0;
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(inside, &byte, 1, &read, nullptr));
    EXPECT_EQ(byte, 'x');
    CloseHandle(inside);
}

}  // namespace

// The layer, not the caller, knows the removable drives: a call of the key
// thread on one is reported whatever built its path and however it is
// spelt, and the test support fails the test for it. Other threads, and the
// key thread on other paths, are not reported.
TEST(KeyThreadDriveCalls, AreReportedWhateverBuiltThePathAndFailTheTest) {
    testsupport::TempDeviceRoot root;
    root.WriteHostFile("hdd/Qv/INFO", "x");
    root.WriteHostFile("hdd2/a.mp3", "x");
    root.WriteHostFile("Nand/hdd/b.mp3", "x");
    // Each path is put together while the test runs, as data hands them on.
    const std::wstring drive = std::wstring(L"\\") + L"hd" + L"d";
    struct {
        std::wstring path;
        const wchar_t* reported;  // null: not reported
    } cases[] = {
        {drive, L"\\hdd"},           {drive + L"\\Qv\\INFO", L"\\hdd\\Qv\\INFO"},
        {L"/HDD/qv/", L"\\HDD\\qv"}, {L"\\.\\Hdd2\\a.mp3", L"\\Hdd2\\a.mp3"},
        {L"hdd\\*", L"\\hdd"},       {drive + L"3\\x", nullptr},
        {drive + L"x", nullptr},     {L"\\Nand\\hdd\\b.mp3", nullptr},
    };
    PlatformFile_SetKeyThread(GetCurrentThreadId());
    for (const auto& c : cases) {
        const std::string name = plat::ToUtf8(c.path);
        // A look, an open and a listing: every call that names a path.
        GetFileAttributesW(c.path.c_str());
        const HANDLE file =
            CreateFileW(c.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        WIN32_FIND_DATAW found;
        const HANDLE find = FindFirstFileW(c.path.c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) FindClose(find);
        const std::vector<std::wstring> reported = PlatformFile_TakeKeyThreadDriveCalls();
        if (!c.reported) {
            EXPECT_TRUE(reported.empty()) << name;
            continue;
        }
        EXPECT_NE(std::find(reported.begin(), reported.end(), c.reported), reported.end()) << name;
    }

    // The same calls of another thread are the drive's business.
    std::thread([&] { GetFileAttributesW((drive + L"\\Qv\\INFO").c_str()); }).join();
    EXPECT_TRUE(PlatformFile_TakeKeyThreadDriveCalls().empty());

    GetFileAttributesW((drive + L"\\Qv").c_str());
    EXPECT_NONFATAL_FAILURE(testsupport::FailForKeyThreadDriveCalls(), "on a removable drive: \\hdd\\Qv");
    PlatformFile_SetKeyThread(0);
    GetFileAttributesW((drive + L"\\Qv").c_str());
    EXPECT_TRUE(PlatformFile_TakeKeyThreadDriveCalls().empty());
}
