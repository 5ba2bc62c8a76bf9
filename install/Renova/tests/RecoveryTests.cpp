// The start of the update manager: the console's window, the backup, the
// recovery counter and the restore.
#include "MonitorFixture.h"

#include "CoreTestHooks.h"
#include "core/Process.h"

#include <sqlite3.h>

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
    // The console comes up, and neither volume has room for a backup.
    void StartUpWithNoRoom() {
        WriteFile("Nand Flash/RQ773.exe", "console");
        plat::SetDiskSpaceOverride(L"NAND", 0, 1ull << 30);
        plat::SetDiskSpaceOverride(L"Storage Card", 0, 1ull << 30);
        ConsoleUp();
        Start();
        PastStartWait();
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

// A console program that runs without its window when the update manager
// looks is slow to start, not failed: when the window then shows, the start
// is a good one, also right after a restore (nothing restored, the counter
// back at 0). One that never shows it is ended and restored after the
// longer look.
TEST_F(Recovery, AConsoleSlowToShowItsWindowIsNoFailedStart) {
    struct Case {
        const char* what;
        int counter;
        bool shows;
    } cases[] = {{"slow", 0, true}, {"slow after a restore", 1, true}, {"never shows it", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        FlashAndBackup();
        WriteCounter(Counter(c.counter));
        // The console program, starting: a process of its name, without a window yet.
        fs::create_directories(DeviceRoot().HostPath("NAND/starting"));
        fs::copy_file("/bin/sleep", DeviceRoot().HostPath("NAND/starting/RQ773.exe"));
        std::wstring arguments = L"600";
        PROCESS_INFORMATION console{};
        ASSERT_TRUE(CreateProcessW(L"\\NAND\\starting\\RQ773.exe", arguments.data(), nullptr, nullptr, FALSE, 0,
                                   nullptr, nullptr, nullptr, &console));
        const int reboots = Reboots();
        Start();
        PastStartWait();
        RunUntil([] { return false; }, 20000, 1000);
        EXPECT_EQ(Reboots(), reboots);
        if (c.shows) ConsoleUp();
        RunUntil([&] { return Reboots() > reboots || ReadFile("NAND/UpdateLog.TXT") == Counter(0); }, 120000, 1000);
        EXPECT_EQ(Reboots() - reboots, c.shows ? 0 : 1);
        EXPECT_EQ(Restored(), !c.shows);
        EXPECT_EQ(ReadFile("NAND/UpdateLog.TXT"), Counter(c.shows ? 0 : c.counter + 1));
        const bool ended =
            RunUntil([&] { return WaitForSingleObject(console.hProcess, 0) == WAIT_OBJECT_0; }, 2000, 10);
        EXPECT_EQ(ended, !c.shows);
        TerminateProcess(console.hProcess, 0);
        CloseHandle(console.hThread);
        CloseHandle(console.hProcess);
        ConsoleDown();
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
    StartUpWithNoRoom();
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

// The databases of a console in use: users renamed and workouts saved since
// the backup was made, beside the backup's older copies.
class UserData : public Recovery {
protected:
    void Sql(const std::string& relative, const std::string& sql) const {
        fs::create_directories(fs::path(DeviceRoot().HostPath(relative)).parent_path());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(DeviceRoot().HostPath(relative).c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);
    }
    // The files kept aside beside `relative`.
    std::vector<std::string> Aside(const std::string& relative) const {
        std::vector<std::string> kept;
        const fs::path path = DeviceRoot().HostPath(relative);
        for (const auto& e : fs::directory_iterator(path.parent_path()))
            if (e.path().filename().string().rfind(path.filename().string() + ".damaged-", 0) == 0)
                kept.push_back(fs::relative(e.path(), DeviceRoot().HostPath("")).string());
        return kept;
    }
    void Databases() {
        for (const char* name : {"user_data.db", "velmora_config.db", "CustomPrograms.db", "VelmoraPrograms.db"}) {
            Sql(std::string("NAND/Backup/data/") + name, "CREATE TABLE t(v); INSERT INTO t VALUES('backup');");
            Sql(std::string("Nand Flash/data/") + name,
                "CREATE TABLE t(v); INSERT INTO t VALUES('backup'); UPDATE t SET v = 'renamed';"
                "INSERT INTO t VALUES('workout');");
        }
    }
};

TEST_F(UserData, ARestoreKeepsTheUsersDatabasesThatAreSound) {
    const std::string kNewer = "renamed;workout;", kBackup = "backup;";
    struct Case {
        const char* what;
        int counter;
        bool damageUsers;
        std::string users, config, custom;  // the rows afterwards
        size_t usersAside, configAside;
    } cases[] = {
        {"first restore", 0, false, kNewer, kNewer, kNewer, 0, 0},
        {"damaged users", 0, true, kBackup, kNewer, kNewer, 1, 0},
        // The last restore did not bring the console up: the databases may be why.
        {"restore after a restore", 1, false, kBackup, kBackup, kBackup, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear();
        FlashAndBackup();
        Databases();
        const std::string damaged = "SQLite format 3" + std::string(1, '\0') + std::string(4080, 'x');
        if (c.damageUsers) WriteFile("Nand Flash/data/user_data.db", damaged);
        WriteCounter(Counter(c.counter));
        const int reboots = Reboots();
        Start();
        PastStartWait();
        EXPECT_EQ(Reboots() - reboots, 1);
        EXPECT_TRUE(Restored());
        EXPECT_EQ(Rows("Nand Flash/data/user_data.db"), c.users);
        EXPECT_EQ(Rows("Nand Flash/data/velmora_config.db"), c.config);
        EXPECT_EQ(Rows("Nand Flash/data/CustomPrograms.db"), c.custom);
        EXPECT_EQ(Rows("Nand Flash/data/VelmoraPrograms.db"), kBackup);  // the software's own
        // What is not kept is kept aside, never lost.
        const auto usersAside = Aside("Nand Flash/data/user_data.db");
        ASSERT_EQ(usersAside.size(), c.usersAside);
        if (c.damageUsers) {
            EXPECT_EQ(ReadFile(usersAside[0]), damaged);
        } else if (c.usersAside) {
            EXPECT_EQ(Rows(usersAside[0]), kNewer);
        }
        EXPECT_EQ(Aside("Nand Flash/data/velmora_config.db").size(), c.configAside);
        EXPECT_EQ(Rows("NAND/Backup/data/user_data.db"), kBackup);
        StopMonitor();
    }
}

// No journal of a users' database travels into the restored tree, from
// either tree and of any kind: SQLite would roll one into the database it
// finds beside it, which may now be the other tree's.
TEST_F(UserData, ARestoreBringsNoJournalOfTheUsersDatabases) {
    Clear();
    FlashAndBackup();
    Databases();
    WriteFile("Nand Flash/data/user_data.db-wal", "the flash's wal");
    WriteFile("Nand Flash/data/CustomPrograms.db-shm", "the flash's shm");
    WriteFile("NAND/Backup/data/velmora_config.db-wal", "the backup's wal");
    WriteFile("NAND/Backup/data/CustomPrograms.db-journal", "the backup's journal");
    WriteCounter(Counter(1));  // all three come from the backup
    Start();
    PastStartWait();
    EXPECT_EQ(Reboots(), 1);
    EXPECT_TRUE(Restored());
    for (const char* journal : {"user_data.db-wal", "CustomPrograms.db-shm", "velmora_config.db-wal",
                                "CustomPrograms.db-journal"})
        EXPECT_FALSE(FileExists(std::string("Nand Flash/data/") + journal)) << journal;
    EXPECT_EQ(Rows("Nand Flash/data/velmora_config.db"), "backup;");
}

TEST_F(Recovery, AFullFlashRefusesTheRestoreBeforeCopying) {
    FlashAndBackup();
    WriteCounter(Counter(0));
    plat::SetDiskSpaceOverride(L"Nand Flash", 1ull << 20, 1ull << 30);
    Start();
    PastStartWait();
    EXPECT_EQ(Reboots(), 0);
    EXPECT_TRUE(ShowsRedText());
    EXPECT_TRUE(Printed(L"[RENOVA] Not enough free space on \\Nand Flash for a restore."));
    EXPECT_EQ(ReadFile("Nand Flash/RQ773.exe"), "old console");
    EXPECT_FALSE(FileExists("Nand Flash/qorsa.exe"));
    EXPECT_FALSE(FileExists("Nand Flash.staging"));
    EXPECT_EQ(ReadFile("NAND/UpdateLog.TXT"), Counter(0));  // only a restore that was done counts
}

// The status window of this test's update manager cannot be made.
LRESULT CALLBACK RefuseWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return message == WM_CREATE ? -1 : DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(Recovery, NoRoomAndNoWindowForTheWarningGoesOnToTheDrives) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RefuseWindow;
    wc.lpszClassName = L"UPDATE_WINDOW";
    // In place of the update manager's own class, which an earlier test of
    // the program may have registered, and for this test only.
    plat::ForgetWindowClass(wc.lpszClassName);
    ASSERT_TRUE(RegisterClassW(&wc));
    struct Forget {
        ~Forget() { plat::ForgetWindowClass(L"UPDATE_WINDOW"); }
    } forget;
    StartUpWithNoRoom();
    EXPECT_FALSE(monitor->_statusWindow.Hwnd());
    DriveArrives();
    EXPECT_TRUE(Printed(L"No update files founded"));
    EXPECT_FALSE(FileExists("NAND/UpdateLog.TXT"));  // the check repeats at the next start
}

}  // namespace
}  // namespace renovatest
