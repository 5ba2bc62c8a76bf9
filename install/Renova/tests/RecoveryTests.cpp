// The start of the update manager: the console's window, the backup, the
// recovery counter and the restore.
#include "MonitorFixture.h"

#include "CoreTestHooks.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace renovatest {
namespace {

class Recovery : public MonitorFixture {
protected:
    // A flash folder and a backup that differ in every way a restore cares about.
    void FlashAndBackup() {
        WriteFile("Nand Flash/RQ773.exe", "old console");
        WriteFile("Nand Flash/renova.exe", "old renova");
        WriteFile("Nand Flash/RegCalibrate.dat", "flash calibration");
        WriteFile("Nand Flash/only-in-flash.txt", "kept");
        WriteFile("NAND/Backup/RQ773.exe", "backup console");
        WriteFile("NAND/Backup/renova.exe", "backup renova");
        WriteFile("NAND/Backup/RegCalibrate.dat", "backup calibration");
        WriteFile("NAND/Backup/sounds/beep.wav", "beep");
    }
    void Clear() {
        for (const char* path : {"Nand Flash", "NAND", "Storage Card", "Nand Flash.staging"})
            fs::remove_all(DeviceRoot().HostPath(path));
        for (const char* volume : {"Nand Flash", "NAND", "Storage Card"}) fs::create_directories(DeviceRoot().HostPath(volume));
    }
    bool Restored() const {
        return ReadFile("Nand Flash/RQ773.exe") == "backup console" && ReadFile("Nand Flash/qorsa.exe") == "backup renova" &&
               ReadFile("Nand Flash/renova.exe") == "old renova" &&
               ReadFile("Nand Flash/RegCalibrate.dat") == "flash calibration" &&
               ReadFile("Nand Flash/only-in-flash.txt") == "kept" && ReadFile("Nand Flash/sounds/beep.wav") == "beep";
    }
    bool BackupUntouched() const {
        return ReadFile("NAND/Backup/renova.exe") == "backup renova" &&
               ReadFile("NAND/Backup/RegCalibrate.dat") == "backup calibration" && !FileExists("NAND/Backup/qorsa.exe");
    }
};

TEST_F(Recovery, AMissingConsoleIsRestoredUpToThreeTimesInARow) {
    const std::string malformed[] = {"", std::string("\x01\0\0", 3), std::string("\x01\0\0\0\0\0\0", 7)};
    struct Case {
        const char* what;
        bool hasCounter;
        std::string counter;
        bool restores;
        std::string after;  // the counter afterwards
    } cases[] = {
        {"counter 0", true, Counter(0), true, Counter(1)},
        {"counter 2", true, Counter(2), true, Counter(3)},
        {"counter 3", true, Counter(3), false, Counter(3)},
        {"counter of 0 bytes", true, malformed[0], false, malformed[0]},
        {"counter of 3 bytes", true, malformed[1], false, malformed[1]},
        {"counter of 7 bytes", true, malformed[2], false, malformed[2]},
        {"counter -1", true, Counter(-1), false, Counter(-1)},
        {"counter 7", true, Counter(7), false, Counter(7)},
        {"no counter: no backup", false, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        FlashAndBackup();
        if (c.hasCounter) WriteCounter(c.counter);
        const int reboots = Reboots();
        Start();
        PastStartWait();
        EXPECT_EQ(Reboots() - reboots, c.restores ? 1 : 0);
        EXPECT_EQ(Restored(), c.restores);
        EXPECT_TRUE(BackupUntouched());
        EXPECT_FALSE(FileExists("Nand Flash.staging"));
        if (!c.restores) {
            EXPECT_TRUE(ShowsRedText());  // the error stays 10 seconds
            PlatformClock_Advance(10000);
            Settle();
            EXPECT_TRUE(Printed(L"Resotre File Failed!"));
        }
        EXPECT_EQ(FileExists("NAND/UpdateLog.TXT"), c.hasCounter);
        if (c.hasCounter) {
            EXPECT_EQ(ReadFile("NAND/UpdateLog.TXT"), c.after);
        }
        StopMonitor();
    }
}

TEST_F(Recovery, AConsoleThatCameUpSetsTheCounterBackToZero) {
    struct Case {
        std::string counter;
    } cases[] = {{Counter(2)}, {Counter(0)}, {Counter(3)}, {std::string("\x02\0\0\0\0\0\0", 7)}};
    ConsoleUp();
    for (const Case& c : cases) {
        Clear();
        FlashAndBackup();
        WriteCounter(c.counter);
        Start();
        PastStartWait();
        EXPECT_EQ(ReadFile("NAND/UpdateLog.TXT"), Counter(0));
        EXPECT_EQ(ReadFile("Nand Flash/RQ773.exe"), "old console");
        EXPECT_EQ(Reboots(), 0);
        StopMonitor();
    }
}

TEST_F(Recovery, TheFirstGoodStartMakesTheBackupAndThenTheCounter) {
    WriteFile("Nand Flash/RQ773.exe", "console");
    WriteFile("Nand Flash/fonts/a.ttf", "font");
    ConsoleUp();
    Start();
    PastStartWait();
    EXPECT_EQ(ReadFile("NAND/Backup/fonts/a.ttf"), "font");
    EXPECT_EQ(ReadFile("NAND/UpdateLog.TXT"), Counter(0));
    EXPECT_FALSE(FileExists("NAND/Backup.staging"));
    StopMonitor();

    // A backup that cannot be made whole leaves no counter, so the next start tries again.
    Clear();
    WriteFile("Nand Flash/RQ773.exe", "console");
    WriteFile("Nand Flash/not:a device name", "x");  // listed, but no device path can name it
    Start();
    PastStartWait();
    EXPECT_FALSE(FileExists("NAND/UpdateLog.TXT"));
    EXPECT_FALSE(FileExists("NAND/Backup"));
    EXPECT_FALSE(FileExists("NAND/Backup.staging"));
    StopMonitor();
}

TEST_F(Recovery, TheBackupGoesWhereThereIsRoom) {
    struct Case {
        uint64_t nandFree, cardFree;
        const char* counterAt;  // "" none: the warning instead
    } cases[] = {
        {100ull << 20, 100ull << 20, "NAND"},
        {2ull << 20, 100ull << 20, "Storage Card"},  // the flash folder plus 2 MiB must fit
        {0, 0, ""},
    };
    ConsoleUp();
    for (const Case& c : cases) {
        Clear();
        WriteFile("Nand Flash/RQ773.exe", "console");
        plat::SetDiskSpaceOverride(L"NAND", c.nandFree, 1ull << 30);
        plat::SetDiskSpaceOverride(L"Storage Card", c.cardFree, 1ull << 30);
        Start();
        PastStartWait();
        for (const char* volume : {"NAND", "Storage Card"})
            EXPECT_EQ(FileExists(std::string(volume) + "/UpdateLog.TXT"), std::string(volume) == c.counterAt);
        EXPECT_EQ(ShowsGreyText() && SkipButtonShown(), std::string(c.counterAt).empty());
        StopMonitor();
    }
}

TEST_F(Recovery, TheNoRoomWarningWaitsForSkipAndDrivesAreWatchedAfterwards) {
    WriteFile("Nand Flash/RQ773.exe", "console");
    plat::SetDiskSpaceOverride(L"NAND", 0, 1ull << 30);
    plat::SetDiskSpaceOverride(L"Storage Card", 0, 1ull << 30);
    ConsoleUp();
    Start();
    PastStartWait();
    ASSERT_TRUE(SkipButtonShown());
    DriveArrives();  // not read until Skip
    EXPECT_FALSE(Printed(L"Found USB Drive"));
    Tap((ScreenWidth() - 150) / 2 + 75, ScreenHeight() - 130);
    Settle();
    EXPECT_FALSE(monitor->_statusWindow.Hwnd());
    EXPECT_FALSE(IsWindowVisible(FindWindowW(L"UPDATE_WINDOW", nullptr)));
    PlatformClock_Advance(5000);
    Settle();
    EXPECT_TRUE(Printed(L"No update files founded"));
    EXPECT_FALSE(FileExists("NAND/UpdateLog.TXT"));
}

TEST_F(Recovery, StagingLeftByACutOffUpdateIsRemovedAtTheStart) {
    WriteFile("Nand Flash.staging/half/new.exe", "half");
    WriteFile("Storage Card/Backup.staging/x", "half");
    Start();
    EXPECT_FALSE(FileExists("Nand Flash.staging"));
    EXPECT_FALSE(FileExists("Storage Card/Backup.staging"));
}

}  // namespace
}  // namespace renovatest
