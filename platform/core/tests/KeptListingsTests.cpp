// Device paths in another case than on disk resolve through kept folder
// listings: every change on disk, by this process or another, is seen at the
// next lookup, and the answers are those of reading the folders.
#include "TestSupport.h"
#include "core/Codec.h"
#include "core/Files.h"
#include "core/internal/DevicePath.h"
#include "core/internal/FolderListings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

class KeptListings : public ::testing::Test {
protected:
    testsupport::TempDeviceRoot root;
    // Built from root, so it must stay declared after it: members are initialised in order of
    // declaration.
    fs::path host{root.Path()};

    void Make(const std::string& relative) { root.WriteHostFile(relative, "x"); }
    // Gives the host path relative to the device root, or "error" and the code, so a failed lookup
    // shows up as readable text in the comparison. The extra 1 in substr drops the slash after the
    // root.
    std::string Map(std::wstring_view devicePath) {
        std::string mapped;
        if (!plat::MapDevicePath(devicePath, mapped)) return "error " + std::to_string(GetLastError());
        return mapped.substr(root.Path().size() + 1);
    }
    // Runs a shell command in the device root, as another process.
    void Shell(const std::string& command) {
        // The && keeps the command from running in some other folder should the cd fail. The root
        // stands in single quotes, so commands may use double quotes and $PWD freely.
        ASSERT_EQ(std::system(("cd '" + root.Path() + "' && " + command).c_str()), 0) << command;
    }
};

TEST_F(KeptListings, EveryChangeOnDiskIsSeenAtTheNextLookup) {
    Make("Nand Flash/Data/a.db");
    // One change and the lookup that follows it. An empty change asks again about the disk as the
    // previous step left it.
    struct Step {
        const char* what;
        std::function<void()> change;
        const wchar_t* device;
        const char* expected;
    };
    // The steps build on each other and cannot be reordered. Once both DATA and data exist, the
    // exact spelling data wins, and as it holds only b.db the file name comes back as given: the
    // search does not return to DATA for a.db. A path saying Data matches neither exactly and gets
    // DATA, because capitals sort before small letters.
    const Step steps[] = {
        {"first lookup", [] {}, L"\\nand flash\\data\\A.DB", "Nand Flash/Data/a.db"},
        {"the folder renamed in another case", [&] { fs::rename(host / "Nand Flash/Data", host / "Nand Flash/DATA"); },
         L"\\nand flash\\data\\A.DB", "Nand Flash/DATA/a.db"},
        {"an exact-case sibling folder made", [&] { Make("Nand Flash/data/b.db"); }, L"\\nand flash\\data\\A.DB",
         "Nand Flash/data/A.DB"},
        {"otherwise the smallest spelling", [] {}, L"\\nand flash\\Data\\a.db", "Nand Flash/DATA/a.db"},
        {"the sibling removed", [&] { fs::remove_all(host / "Nand Flash/data"); }, L"\\nand flash\\data\\A.DB",
         "Nand Flash/DATA/a.db"},
        {"a journal made and removed",
         [&] {
             // The folder changes twice but ends as it began, so the name must come back as the
             // caller spelled it and not as the removed file was.
             Make("Nand Flash/DATA/a.db-journal");
             fs::remove(host / "Nand Flash/DATA/a.db-journal");
         },
         L"\\NAND FLASH\\DATA\\A.DB-JOURNAL", "Nand Flash/DATA/A.DB-JOURNAL"},
        {"a journal made", [&] { Make("Nand Flash/DATA/a.db-journal"); }, L"\\NAND FLASH\\DATA\\A.DB-JOURNAL",
         "Nand Flash/DATA/a.db-journal"},
        {"a smaller spelling of the file made", [&] { Make("Nand Flash/DATA/A.db"); }, L"\\nand flash\\data\\a.DB",
         "Nand Flash/DATA/A.db"},
        {"an exact one still wins", [] {}, L"\\nand flash\\data\\a.db", "Nand Flash/DATA/a.db"},
        {"renamed by another process", [&] { Shell("mv 'Nand Flash/DATA' 'Nand Flash/Files'"); },
         L"\\NAND FLASH\\FILES\\A.DB", "Nand Flash/Files/A.db"},
        {"the old name is gone", [] {}, L"\\nand flash\\data\\a.db", "Nand Flash/data/a.db"},
        {"replaced by another process",
         [&] { Shell("rm -r 'Nand Flash' && mkdir -p NAND/files && touch NAND/files/A.Db"); }, L"\\nand\\FILES\\a.db",
         "NAND/files/A.Db"},
        {"a whole volume gone", [] {}, L"\\nand flash\\files\\a.db", "nand flash/files/a.db"},
        {"two folders exchanged by another process",
         [&] {
             // The exchange leaves both names in NAND and swaps only what they stand for.
             // Afterwards files holds New.db, so a listing tied to the name alone would still
             // answer with A.Db.
             Make("NAND/staging/New.db");
             Shell(
                 "python3 -c \"import ctypes; l = ctypes.CDLL(None); "
                 "assert l.renameat2(-100, b'NAND/staging', -100, b'NAND/files', 2) == 0\"");
         },
         L"\\nand\\FILES\\new.db", "NAND/files/New.db"},
        {"the other one removed", [&] { fs::remove_all(host / "NAND/staging"); }, L"\\NAND\\files\\NEW.DB",
         "NAND/files/New.db"},
    };
    for (const Step& s : steps) {
        // Nothing waits or resets the listings between the change and the lookup, so a stale
        // listing would show at once.
        s.change();
        EXPECT_EQ(Map(s.device), s.expected) << s.what;
    }
    EXPECT_GT(plat::KeptListingCount(), 0u);  // the answers came from kept listings
}

TEST_F(KeptListings, ALinkedVolumeRetargetedIsSeen) {
    Make("mnt/usb1/music/song.mp3");
    Make("mnt/usb2/MUSIC/SONG.MP3");
    fs::create_directory_symlink(host / "mnt/usb1", host / "hdd");
    // The result keeps the link's own name, hdd, and does not spell out the folder it points to.
    EXPECT_EQ(Map(L"\\HDD\\Music\\Song.mp3"), "hdd/music/song.mp3");
    // The link keeps its name and gets another target. The same device path must now take its
    // spelling from the second drive.
    Shell("rm hdd && ln -s \"$PWD/mnt/usb2\" hdd");
    EXPECT_EQ(Map(L"\\HDD\\Music\\Song.mp3"), "hdd/MUSIC/SONG.MP3");
    // The other drive's folder changes through the link too.
    Shell("mv mnt/usb2/MUSIC mnt/usb2/Songs");
    EXPECT_EQ(Map(L"\\HDD\\songs\\Song.mp3"), "hdd/Songs/SONG.MP3");
}

TEST_F(KeptListings, MoreFoldersThanAreKeptStillResolve) {
    // 300 folders are more than the 256 listings allowed at the end of the test.
    for (int i = 0; i < 300; ++i) Make("Many/Folder" + std::to_string(i) + "/File.txt");
    // With at most 256 listings kept, at least 44 folders have none when the second round begins,
    // so they must be read again and give the same answers.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 300; ++i) {
            const std::wstring device = L"\\many\\folder" + std::to_wstring(i) + L"\\FILE.TXT";
            ASSERT_EQ(Map(device), "Many/Folder" + std::to_string(i) + "/File.txt");
        }
    EXPECT_LE(plat::KeptListingCount(), 256u);
}

TEST_F(KeptListings, FilesOpenInAnyCaseAsTheyChange) {
    Make("Nand Flash/data/errorcode.log");
    // Reports only whether the open worked. The handle is closed at once because share mode 0 asks
    // for sole use, and the same file is opened again right after.
    auto open = [](const wchar_t* path, DWORD disposition) {
        HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        CloseHandle(h);
        return true;
    };
    // The second open of a path not there as given skips the exact try.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(open(L"\\NAND FLASH\\DATA\\ErrorCode.log", OPEN_EXISTING));
    // Now the exact case exists: it is taken, as a stat would find it.
    Make("NAND FLASH/DATA/ErrorCode.log");
    EXPECT_TRUE(open(L"\\NAND FLASH\\DATA\\ErrorCode.log", OPEN_EXISTING));
    EXPECT_EQ(Map(L"\\NAND FLASH\\DATA\\ErrorCode.log"), "NAND FLASH/DATA/ErrorCode.log");
    // With the exact path gone, the same request has to fall back to the other spelling. An
    // earlier exact hit must not be remembered past its removal.
    fs::remove_all(host / "NAND FLASH");
    EXPECT_TRUE(open(L"\\NAND FLASH\\DATA\\ErrorCode.log", OPEN_EXISTING));
    // A new file lands in the folder's own case.
    EXPECT_TRUE(open(L"\\nand flash\\DATA\\New.LOG", OPEN_ALWAYS));
    // Existing folders keep their spelling on disk, while the new file takes the caller's.
    EXPECT_TRUE(fs::exists(host / "Nand Flash/data/New.LOG"));
    EXPECT_FALSE(open(L"\\nand flash\\DATA\\gone.log", OPEN_EXISTING));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
}

}  // namespace
