// Drives and update passes: which steps a script chooses, what each step
// does, and how failures and refused paths end.
#include "MonitorFixture.h"
#include "UpdateHelpers.h"
#include "UpdateSteps.h"

#include "CoreTestHooks.h"
#include "DeviceTestHooks.h"
#include "UpdatePackaging.h"
#include "core/Process.h"
#include "device/Simulator.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace renovatest {
namespace {

const char kUiItem[] =
    "<ui><updatetext>Installing</updatetext><errortext>Install failed</errortext>"
    "<updatefilename>Velmora.vpk</updatefilename><existingfilename>\\Nand Flash\\RQ773.exe</existingfilename>"
    "<major>%d</major><minor>%d</minor><forceupdate>%d</forceupdate></ui>";

std::string UiItem(int major, int minor, int force) {
    char text[512];
    snprintf(text, sizeof text, kUiItem, major, minor, force);
    return text;
}

// A monitor past its start with the console up and a backup in place,
// waiting for drives.
class Drives : public MonitorFixture {
protected:
    explicit Drives(int width = 1368, int height = 768) : MonitorFixture(width, height) {}
    void StartWaiting() {
        WriteFile("Nand Flash/RQ773.exe", "console");
        WriteFile("NAND/Backup/RQ773.exe", "console");
        WriteCounter(Counter(0));
        ConsoleUp();
        Start();
        PastStartWait();
    }
    bool PassEnds() {
        return RunUntil([&] { return monitor->_passRan.load(); });
    }
    // The process id a program of the device writes into `file` (a line), once
    // it is there; -1 when it does not come.
    pid_t WrittenPid(const std::string& file) {
        const auto written = [&] {
            const std::string pid = FileExists(file) ? ReadFile(file) : "";
            return !pid.empty() && pid.back() == '\n';
        };
        return RunUntil(written, 1000, 1) ? std::stoi(ReadFile(file)) : -1;
    }
};

TEST_F(Drives, ADriveWithNothingToDoShowsNothingAndItsRemovalRestartsNothing) {
    StartWaiting();
    const std::string scripts[] = {
        "",  // no update.config at all
        "<ui><updatefilename>missing.vpk</updatefilename><forceupdate>1</forceupdate></ui>"
        "<io><updatefilename>missing.txt</updatefilename></io><os><updatefilename>missing.bin</updatefilename></os>",
        "<FileIO></FileIO><TestSuite></TestSuite>",
    };
    for (const std::string& script : scripts) {
        fs::remove(DeviceRoot().HostPath("hdd/update.config"));
        if (!script.empty()) WriteScript(script);
        DriveArrives();
        EXPECT_EQ(monitor->_lastSteps.load(), 0);
        EXPECT_TRUE(Printed(L"No update files founded\r\n"));
        EXPECT_FALSE(monitor->_statusWindow.Hwnd());
        DriveGoes();
        EXPECT_EQ(Reboots(), 0);
    }
}

TEST_F(Drives, RemovingADriveAfterAPassRestartsAndAScriptThatDoesNotLoadRunsNothing) {
    InstallInstaller(0);
    WriteFile("hdd/Velmora.vpk", "package");
    WriteScript(UiItem(1, 0, 1));
    StartWaiting();
    DriveArrives();
    ASSERT_TRUE(PassEnds());
    EXPECT_EQ(InstallerRuns(), 1);
    DriveGoes();
    EXPECT_EQ(Reboots(), 1);

    // The next drive's script is broken: nothing of the last pass runs again.
    WriteFile("hdd/update.config", "<update><ui>");
    DriveArrives();
    EXPECT_EQ(monitor->_lastSteps.load(), 0);
    EXPECT_EQ(InstallerRuns(), 1);
    DriveGoes();
    EXPECT_EQ(Reboots(), 1);
}

TEST_F(Drives, TheUiStepIsChosenByVersionOrByForce) {
    struct Case {
        const char* what;
        int installedMajor, installedMinor;  // -1: no readable version
        int major, minor, force;
        bool updateFile, chosen;
    } cases[] = {
        {"1.9 before 2.0", 1, 9, 2, 0, 0, true, true},
        {"equal versions", 2, 0, 2, 0, 0, true, false},
        {"newer installed", 2, 1, 2, 0, 0, true, false},
        {"minor compared when majors are equal", 2, 3, 2, 10, 0, true, true},
        {"lower but no update file", 1, 9, 2, 0, 0, false, false},
        {"forced though equal", 2, 0, 2, 0, 1, true, true},
        {"forced without the update file", 2, 0, 2, 0, 1, false, false},
        {"unreadable version", -1, 0, 2, 0, 0, true, false},
        {"unreadable version, forced", -1, 0, 2, 0, 1, true, true},
    };
    InstallInstaller(0);
    StartWaiting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.installedMajor >= 0)
            InstallConsoleProgram(c.installedMajor, c.installedMinor);
        else
            fs::remove(DeviceRoot().HostPath("Nand Flash/RQ773.exe"));
        fs::remove(DeviceRoot().HostPath("hdd/Velmora.vpk"));
        if (c.updateFile) WriteFile("hdd/Velmora.vpk", "package");
        WriteScript(UiItem(c.major, c.minor, c.force));
        const int runs = InstallerRuns();
        monitor->_passRan = false;
        DriveArrives();
        EXPECT_EQ((monitor->_lastSteps & kStepUi) != 0, c.chosen);
        if (c.chosen) {
            ASSERT_TRUE(PassEnds());
            EXPECT_EQ(InstallerRuns(), runs + 1);
        }
        DriveGoes();
    }
}

TEST_F(Drives, TheInstallerMustEndWellWithinItsTimeLimit) {
    struct Case {
        int exitCode;
        bool passes;
    } cases[] = {{0, true}, {1, false}, {3, false}, {255, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitCode);
        InstallInstaller(c.exitCode);
        WriteFile("hdd/Velmora.vpk", "package");
        WriteScript(UiItem(9, 0, 1) + "<removetext>Remove the drive</removetext>");
        StartWaiting();
        DriveArrives();
        EXPECT_TRUE(RunUntil([&] { return monitor->_passRan || ShowsRedText(); }));
        EXPECT_EQ(monitor->_passRan.load(), c.passes);
        EXPECT_EQ(ShowsRedText(), !c.passes);  // the item's error text, and the monitor stops there
        EXPECT_EQ(ReadFile("NAND/installer-runs"), "/noaskdest /delete 0 /noui /nouninstall \\hdd\\Velmora.vpk\n");
        StopMonitor();
        fs::remove(DeviceRoot().HostPath("NAND/installer-runs"));
    }

    // One that is still running after 600 seconds fails the step.
    InstallInstaller(0, 10);
    WriteScript(UiItem(9, 0, 1));
    StartWaiting();
    DriveArrives();
    ASSERT_TRUE(RunUntil([&] { return InstallerRuns() == 1; }, 1000, 1));
    PlatformClock_Advance(kInstallerTimeoutMs - 1000);
    Settle();
    EXPECT_FALSE(ShowsRedText());
    PlatformClock_Advance(1000);
    ASSERT_TRUE(RunUntil([&] { return ShowsRedText(); }, 1000, 10));
    EXPECT_TRUE(Printed(L"Failed to wait for install process!\r\n"));
    EXPECT_FALSE(monitor->_passRan.load());
}

// Whether the host process `pid` has ended (gone, or a zombie not yet reaped).
bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const size_t state = line.rfind(')') + 2;
    return state < line.size() && (line[state] == 'Z' || line[state] == 'X');
}

TEST_F(Drives, AnInstallerPastItsTimeLimitIsEnded) {
    const std::string path = DeviceRoot().HostPath("windows/wceload.exe");
    WriteFile("windows/wceload.exe",
              "#!/bin/sh\necho $$ > \"$VELMORA_DEVICE_ROOT/NAND/installer-pid\"\n"
              "exec sleep 30 > /dev/null 2>&1\n");
    chmod(path.c_str(), 0755);
    WriteFile("hdd/Velmora.vpk", "package");
    WriteScript(UiItem(9, 0, 1));
    StartWaiting();
    DriveArrives();
    const pid_t installer = WrittenPid("NAND/installer-pid");
    ASSERT_GT(installer, 0);
    PlatformClock_Advance(kInstallerTimeoutMs);
    ASSERT_TRUE(RunUntil([&] { return ShowsRedText(); }, 1000, 10));
    EXPECT_TRUE(RunUntil([&] { return Ended(installer); }, 1000, 10));
    kill(installer, SIGKILL);
}

TEST_F(Drives, TheUiStepEndsEveryProcessOfItsExtraPrograms) {
    InstallInstaller(0);
    fs::copy_file("/bin/sleep", DeviceRoot().HostPath("Nand Flash/Tunara.exe"));
    PROCESS_INFORMATION players[2]{};
    for (PROCESS_INFORMATION& player : players) {
        std::wstring arguments = L"30";
        ASSERT_TRUE(CreateProcessW(L"\\Nand Flash\\Tunara.exe", arguments.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, nullptr, &player));
    }
    WriteFile("hdd/Velmora.vpk", "package");
    WriteScript(
        "<ui><updatefilename>Velmora.vpk</updatefilename><forceupdate>1</forceupdate>"
        "<existingfilename>\\Nand Flash\\RQ773.exe</existingfilename>"
        "<extraappname><a0>\\Nand Flash\\Tunara.exe</a0></extraappname></ui>");
    StartWaiting();
    DriveArrives();
    ASSERT_TRUE(PassEnds());
    for (PROCESS_INFORMATION& player : players) {
        EXPECT_TRUE(RunUntil([&] { return WaitForSingleObject(player.hProcess, 0) == WAIT_OBJECT_0; }, 5000, 10));
        TerminateProcess(player.hProcess, 0);
        CloseHandle(player.hThread);
        CloseHandle(player.hProcess);
    }
}

// The installer builds its new flash folder beside the old one, and a
// refreshed backup is whole before the old one goes: each needs its room.
TEST_F(Drives, AFullVolumeRefusesTheBackupOrTheInstallBeforeCopying) {
    struct Case {
        const char* full;  // the volume with 1 MiB free
        bool installs;
    } cases[] = {{"NAND", true}, {"Nand Flash", false}};
    InstallInstaller(0);
    WriteFile("hdd/Velmora.vpk", "package");
    WriteScript(UiItem(9, 0, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full);
        WriteFile("Nand Flash/new-since-backup.txt", "new");
        fs::remove(DeviceRoot().HostPath("NAND/installer-runs"));
        plat::SetDiskSpaceOverride(plat::FromUtf8(c.full), 1ull << 20, 1ull << 30);
        StartWaiting();
        DriveArrives();
        EXPECT_TRUE(RunUntil([&] { return monitor->_passRan || ShowsRedText(); }));
        EXPECT_EQ(monitor->_passRan.load(), c.installs);
        EXPECT_EQ(InstallerRuns(), c.installs ? 1 : 0);
        EXPECT_FALSE(FileExists("NAND/Backup/new-since-backup.txt"));  // the old backup stays whole
        EXPECT_FALSE(FileExists("NAND/Backup.staging") || FileExists("Nand Flash.staging"));
        EXPECT_TRUE(Printed(L"[RENOVA] Not enough free space"));
        StopMonitor();
        plat::ClearDiskSpaceOverrides();
    }
}

// Opening a pipe waits for a writer: none is ever opened from a drive.
TEST_F(Drives, APipeOnTheDriveIsNeverOpened) {
    InstallInstaller(0);
    StartWaiting();
    const std::string package = DeviceRoot().HostPath("hdd/Velmora.vpk"), song = DeviceRoot().HostPath("hdd/song.mp3");
    ASSERT_EQ(mkfifo(package.c_str(), 0644), 0);
    ASSERT_EQ(mkfifo(song.c_str(), 0644), 0);
    WriteFile("hdd/b.mp3", "b");
    WriteScript(UiItem(9, 0, 1) +
                "<FileIO><CopyFile src=\"\\hdd\\song.mp3\" dest=\"\\NAND\\song.mp3\"/>"
                "<CopyFile src=\"\\hdd\\b.mp3\" dest=\"\\NAND\\b.mp3\"/></FileIO>");
    DriveArrives();
    EXPECT_EQ(monitor->_lastSteps.load(), kStepFileIO);
    EXPECT_TRUE(PassEnds());
    EXPECT_EQ(ReadFile("NAND/b.mp3"), "b");
    EXPECT_EQ(InstallerRuns(), 0);
    DriveGoes();

    const std::string script = DeviceRoot().HostPath("hdd/update.config");
    fs::remove(script);
    ASSERT_EQ(mkfifo(script.c_str(), 0644), 0);
    DriveArrives();
    EXPECT_TRUE(Printed(L"\\hdd\\update.config is not a file"));
    EXPECT_EQ(monitor->_lastSteps.load(), 0);
    // A reader stuck in an open would be let go here, so that the test ends.
    for (const std::string& pipe : {package, song, script}) {
        const int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
    }
}

// A drive the update manager refuses: the person sees the item's error text
// where the step fails, and the debug output says why a drive ran nothing.
TEST_F(Drives, ARefusedDriveSaysWhy) {
    const auto realInstaller = [&] {
        WriteFile("windows/wceload.exe", std::string("#!/bin/sh\nexec '") + RENOVA_INSTALLER + "' \"$@\"\n");
        chmod(DeviceRoot().HostPath("windows/wceload.exe").c_str(), 0755);
    };
    const std::string imageItem = "<os><updatefilename>os\\NK.bin</updatefilename><errortext>No image</errortext></os>";
    struct Case {
        const char* what;
        std::function<void()> drive;
        bool errorShown;
        const wchar_t* printed;
    } cases[] = {
        {"a folder as the package",
         [&] {
             fs::create_directories(DeviceRoot().HostPath("hdd/Velmora.vpk"));
             WriteScript(UiItem(9, 0, 1));
         },
         false, L"[RENOVA] \\hdd\\Velmora.vpk is not a file; it is not used."},
        {"a pipe as the system image",
         [&] {
             fs::create_directories(DeviceRoot().HostPath("hdd/os"));
             mkfifo(DeviceRoot().HostPath("hdd/os/NK.bin").c_str(), 0644);
             WriteScript(imageItem);
         },
         false, L"[RENOVA] \\hdd\\os\\NK.bin is not a file; it is not used."},
        {"a script that is no XML", [&] { WriteFile("hdd/update.config", "<update><ui>"); }, false,
         L"[RENOVA] The update script is no XML document: "},
        {"a script without its element", [&] { WriteFile("hdd/update.config", "<?xml version=\"1.0\"?><other/>"); },
         false, L"[RENOVA] The update script holds no \"update\" element."},
        {"a system image too short for its check",
         [&] {
             WriteFile("hdd/os/NK.bin", "short");
             WriteScript(imageItem);
         },
         true, L"NK Rom CRC Check Failed"},
        {"a package of 3 GiB, refused by the installer",
         [&] {
             realInstaller();
             WriteFile("hdd/Velmora.vpk", "");
             ASSERT_EQ(truncate(DeviceRoot().HostPath("hdd/Velmora.vpk").c_str(), 3ll << 30), 0);  // sparse
             plat::SetDiskSpaceOverride(L"Nand Flash", 8ull << 30, 16ull << 30);
             WriteScript(UiItem(9, 0, 1));
         },
         true, L"[RENOVA] UI install complete with exit code 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(DeviceRoot().HostPath("hdd"));
        fs::create_directories(DeviceRoot().HostPath("hdd"));
        c.drive();
        const size_t before = Output().size();
        StartWaiting();
        DriveArrives();
        EXPECT_EQ(c.errorShown && RunUntil([&] { return ShowsRedText(); }), c.errorShown);
        EXPECT_EQ(monitor->_statusWindow.Hwnd() != nullptr, c.errorShown);
        const std::wstring said = Output().substr(before);
        EXPECT_NE(said.find(c.printed), std::wstring::npos) << plat::ToUtf8(said);
        // A large package is a file like any other.
        EXPECT_FALSE(c.errorShown && said.find(L"not a file") != std::wstring::npos) << plat::ToUtf8(said);
        StopMonitor();
        plat::ClearDiskSpaceOverrides();
    }
}

// TMPDIR (the folder of the update manager's private copies) for as long as it lives.
class TemporaryFolderSet {
public:
    explicit TemporaryFolderSet(const std::string& path) {
        const char* old = getenv("TMPDIR");
        _had = old != nullptr;
        if (old) _old = old;
        setenv("TMPDIR", path.c_str(), 1);
    }
    ~TemporaryFolderSet() {
        if (_had) setenv("TMPDIR", _old.c_str(), 1);
        else unsetenv("TMPDIR");
    }

private:
    bool _had = false;
    std::string _old;
};

class FileIO : public Drives {
protected:
    void Music() {
        WriteFile("hdd/Music/Rock/a.mp3", std::string(1000, 'a'));
        WriteFile("hdd/Music/b.mp3", "b");
    }
    // A drive whose "db" folder holds a database, it or its journal (`large`)
    // over the limit, arrives with a script that copies the folder; its pass ends.
    void DriveWithAnOversized(const char* large) {
        fs::remove_all(DeviceRoot().HostPath("hdd/db"));
        fs::create_directories(DeviceRoot().HostPath("hdd/db"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(DeviceRoot().HostPath("hdd/db/courses.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(v);", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        std::ofstream(DeviceRoot().HostPath(std::string("hdd/db/") + large), std::ios::app).close();
        fs::resize_file(DeviceRoot().HostPath(std::string("hdd/db/") + large), kMaxDriveDatabaseBytes + 1);
        WriteScript(R"(<FileIO><CopyDir src="\hdd\db" dest="\hdd\db"/></FileIO>)");
        monitor->_passRan = false;
        DriveArrives();
        ASSERT_TRUE(PassEnds());
    }
};

TEST_F(FileIO, CopyDirGoesToTheCardOrTheFlashWhereTheFolderFits) {
    struct Case {
        uint64_t cardFree, nandFree;  // bytes
        const char* destination;
        const char* copiedTo;  // "" not copied
    } cases[] = {
        {100ull << 20, 100ull << 20, "\\hdd\\Music", "Storage Card/Music"},
        {0, 100ull << 20, "\\hdd\\Music", "NAND/Music"},
        {1ull << 20, 1ull << 20, "\\hdd\\Music", ""},  // needs 1 MiB: as much as there is is not enough
        {2ull << 20, 0, "\\x\\Songs\\Rock", "Storage Card/Songs/Rock"},
        {100ull << 20, 100ull << 20, "\\Music", ""},  // would be the volume's root
    };
    StartWaiting();
    Music();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        plat::SetDiskSpaceOverride(L"Storage Card", c.cardFree, 1ull << 30);
        plat::SetDiskSpaceOverride(L"NAND", c.nandFree, 1ull << 30);
        WriteScript(std::string("<FileIO><CopyDir src=\"\\hdd\\Music\" dest=\"") + c.destination +
                    "\"/><CopyFile src=\"\\hdd\\Music\\b.mp3\" dest=\"\\NAND\\after.mp3\"/></FileIO>");
        monitor->_passRan = false;
        DriveArrives();
        ASSERT_TRUE(PassEnds());
        if (*c.copiedTo) {
            EXPECT_EQ(ReadFile(std::string(c.copiedTo) + "/Rock/a.mp3"), std::string(1000, 'a'));
            fs::remove_all(DeviceRoot().HostPath(c.copiedTo));
        } else {
            EXPECT_FALSE(FileExists("Storage Card/Music") || FileExists("NAND/Music"));
            EXPECT_FALSE(FileExists("Storage Card/Rock") || FileExists("NAND/Rock"));
        }
        EXPECT_EQ(ReadFile("NAND/after.mp3"), "b");  // the next entry runs all the same
        fs::remove(DeviceRoot().HostPath("NAND/after.mp3"));
        DriveGoes();
    }
}

// Writes past 64 KiB fail in this process while it lives, as on a full card.
class FullVolume {
public:
    FullVolume() {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &_saved);
        rlimit small = _saved;
        small.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullVolume() { setrlimit(RLIMIT_FSIZE, &_saved); }

private:
    rlimit _saved;
};

// A folder copy that finds the volume full on the way says so, as one
// refused before it starts does; a file copy that fails leaves a debug line.
TEST_F(FileIO, ACopyThatRunsOutOfRoomSaysSo) {
    WriteFile("hdd/Music/a.mp3", std::string(200000, 'a'));
    WriteFile("hdd/b.mp3", std::string(200000, 'b'));
    WriteScript(R"(<FileIO><CopyDir src="\hdd\Music" dest="\hdd\Music"/></FileIO>)");
    StartWaiting();
    {
        FullVolume full;
        DriveArrives();
        ASSERT_TRUE(RunUntil([&] { return Printed(L"[RENOVA] Failed to copy \\hdd\\Music\\a.mp3"); }, 10000, 100));
        // Past the pause after a copy: only the no-space message stays longer.
        PlatformClock_Advance(4000);
        Settle();
        EXPECT_TRUE(ShowsGreyText());
        EXPECT_FALSE(monitor->_passRan.load());
        EXPECT_TRUE(PassEnds());
        DriveGoes();

        WriteScript(R"(<FileIO><CopyFile src="\hdd\b.mp3" dest="\Storage Card\b.mp3"/></FileIO>)");
        monitor->_passRan = false;
        DriveArrives();
        EXPECT_TRUE(PassEnds());
    }
    EXPECT_TRUE(Printed(L"[RENOVA] Failed to copy \\hdd\\b.mp3 to \\Storage Card\\b.mp3! Error = 0x00000070"));
}

TEST_F(FileIO, PathsOutsideTheUpdateFoldersAreRefused) {
    StartWaiting();
    WriteFile("windows/wceload.exe", "installer");
    WriteFile("NAND/keep.txt", "keep");
    WriteFile("NAND/old.txt", "old");
    WriteFile("hdd/new.txt", "new");
    WriteScript(R"(<FileIO>
        <DeleteFile name="\windows\wceload.exe"/><DeleteFile name="\NAND\..\windows\wceload.exe"/>
        <DeleteDir name="\Nand Flash"/><DeleteDir name="\NAND"/><DeleteDir name="\"/>
        <CopyFile src="\hdd\new.txt" dest="\windows\new.txt"/><CopyFile src="\hdd\new.txt" dest="\hdd\copy.txt"/>
        <DeleteFile name="\NAND\old.txt"/><CopyFile src="\hdd\new.txt" dest="\Storage Card\new.txt"/>
        </FileIO>)");
    DriveArrives();
    ASSERT_TRUE(PassEnds());
    EXPECT_EQ(ReadFile("windows/wceload.exe"), "installer");
    EXPECT_EQ(ReadFile("Nand Flash/RQ773.exe"), "console");
    EXPECT_EQ(ReadFile("NAND/keep.txt"), "keep");
    EXPECT_FALSE(FileExists("windows/new.txt"));
    EXPECT_FALSE(FileExists("hdd/copy.txt"));
    EXPECT_FALSE(FileExists("NAND/old.txt"));  // the allowed entries ran
    EXPECT_EQ(ReadFile("Storage Card/new.txt"), "new");
    EXPECT_TRUE(Printed(L"[RENOVA] Refused file operation on \\Nand Flash"));
}

// No file step deletes, replaces or resets the users' databases, their
// journals or their folder, nor makes the factory-reset marker: each is
// refused with a debug line, and the rest of the update goes on (the
// software's programs database beside them is updated).
TEST_F(FileIO, TheUsersDataIsNeverDeletedReplacedOrReset) {
    const std::string kept[] = {"user_data.db", "velmora_config.db", "CustomPrograms.db", "velmora_config.db-journal"};
    for (const std::string& name : kept) WriteFile("Nand Flash/data/" + name, "mine: " + name);
    WriteFile("Nand Flash/data/VelmoraPrograms.db", "programs 1");
    WriteFile("hdd/foreign.db", "foreign");
    WriteFile("hdd/VelmoraPrograms.db", "programs 2");
    Music();
    plat::SetDiskSpaceOverride(L"Storage Card", 0, 1ull << 30);  // CopyDir goes to "\nand\"
    StartWaiting();
    WriteScript(std::string(R"(<FileIO>
        <DeleteFile name="\Nand Flash\data\user_data.db"/>
        <DeleteFile name="\nand flash\DATA\velmora_config.db-journal"/>
        <DeleteFile name="\Nand Flash/data/Cu)") +
                "\xC5\xBF" + R"(tomPrograms.db"/>
        <DeleteDir name="\Nand Flash\data"/><DeleteDir name="\NAND FLASH\Data\"/>
        <CopyFile src="\hdd\foreign.db" dest="\Nand Flash\data\user_data.db"/>
        <CopyFile src="\hdd\foreign.db" dest="\Nand Flash\data\CustomPrograms.db."/>
        <CopyFile src="\hdd\foreign.db" dest="\Nand Flash\data\velmora_config.db-wal"/>
        <CopyFile src="\hdd\foreign.db" dest="\NAND\RestoreFactory.txt"/>
        <CopyDir src="\hdd\Music" dest="\hdd\RestoreFactory.txt"/>
        <CopyFile src="\hdd\VelmoraPrograms.db" dest="\Nand Flash\data\VelmoraPrograms.db"/>
        </FileIO>)");
    DriveArrives();
    ASSERT_TRUE(PassEnds());
    for (const std::string& name : kept) EXPECT_EQ(ReadFile("Nand Flash/data/" + name), "mine: " + name);
    EXPECT_FALSE(FileExists("Nand Flash/data/velmora_config.db-wal") ||
                 FileExists("Nand Flash/data/CustomPrograms.db."));
    EXPECT_FALSE(FileExists("NAND/RestoreFactory.txt"));  // as a file or a folder
    EXPECT_EQ(ReadFile("Nand Flash/data/VelmoraPrograms.db"), "programs 2");
    EXPECT_TRUE(Printed(L"Refused file operation on \\NAND FLASH\\Data\\: the users' data is never changed"));
}

TEST_F(Drives, UpdateFileNamesMustBeRelativeNamesOnTheDrive) {
    InstallInstaller(0);
    WriteFile("Storage Card/Velmora.vpk", "package");
    WriteFile("hdd/os/NK.bin", updpkg::MakeSystemImage(200000, 1));
    WriteScript("<ui><updatefilename>\\Storage Card\\Velmora.vpk</updatefilename><forceupdate>1</forceupdate></ui>"
                "<os><updatefilename>os\\..\\..\\hdd\\os\\NK.bin</updatefilename></os>");
    StartWaiting();
    DriveArrives();
    EXPECT_EQ(monitor->_lastSteps.load(), 0);
    EXPECT_TRUE(Printed(L"Refused update file name \\Storage Card\\Velmora.vpk"));
    EXPECT_EQ(InstallerRuns(), 0);
}

TEST_F(Drives, TheOsStepWritesAGoodImageAndStopsAtABadOne) {
    plat::ResetFlashDiskCounts();
    WriteFile("hdd/os/NK.bin", updpkg::MakeSystemImage(200000, 1));
    WriteScript("<os><updatefilename>os\\NK.bin</updatefilename><errortext>Image failed</errortext></os>");
    StartWaiting();
    DriveArrives();
    ASSERT_TRUE(PassEnds());
    EXPECT_EQ(plat::FlashDiskRequestCounts().writes, 7u);  // 200000 bytes in blocks of 32 KiB
    EXPECT_TRUE(FileExists(".system/flash-disk.complete"));
    DriveGoes();
    StopMonitor();

    std::string bad = updpkg::MakeSystemImage(200000, 1);
    bad[5000] ^= 1;
    WriteFile("hdd/os/NK.bin", bad);
    plat::ResetFlashDiskCounts();
    Start();
    PastStartWait();
    DriveArrives();
    ASSERT_TRUE(RunUntil([&] { return ShowsRedText(); }));
    EXPECT_EQ(plat::FlashDiskRequestCounts().writes, 0u);
    EXPECT_TRUE(Printed(L"NK Rom CRC Check Failed"));
}

TEST_F(Drives, TheIoStepLoadsTheFirmwareThroughTheBootstrapLoader) {
    fs::copy_file(RENOVA_BSL_LIBRARY, DeviceRoot().HostPath("Nand Flash/msp430_bsl.dll"));
    WriteFile("hdd/fw/MCB.txt", updpkg::MakeFirmwareText(3));
    WriteScript("<io><updatefilename>fw\\MCB.txt</updatefilename><port>2</port><errortext>No firmware</errortext></io>");
    StartWaiting();
    DriveArrives();
    ASSERT_TRUE(PassEnds());
    EXPECT_NE(PlatformDevice_Control("status").find(" firmware=2:2080:"), std::string::npos);
    // The progress line ends at 100 %.
    RECT progress{ScreenWidth() - 60, ScreenHeight() - 14, ScreenWidth(), ScreenHeight()};
    EXPECT_GT(CountPixels(progress, [](COLORREF c) { return GetRValue(c) > 100; }), 0);
    DriveGoes();
    StopMonitor();

    // A malformed image: the loader's error number and the item's error text.
    WriteFile("hdd/fw/MCB.txt", "@C000\n12 34 5\nq\n");
    Start();
    PastStartWait();
    DriveArrives();
    ASSERT_TRUE(RunUntil([&] { return ShowsRedText(); }));
    EXPECT_TRUE(Printed(L"MSP430 update error! Error = 2\r\n"));
    StopMonitor();

    // Without the loader library the step fails too.
    fs::remove(DeviceRoot().HostPath("Nand Flash/msp430_bsl.dll"));
    WriteFile("hdd/fw/MCB.txt", updpkg::MakeFirmwareText(3));
    Start();
    PastStartWait();
    DriveArrives();
    EXPECT_TRUE(RunUntil([&] { return ShowsRedText(); }));
}

TEST_F(Drives, TestProgramsRunOneAfterTheOtherUntilEachEnds) {
    for (const char* name : {"first", "second"}) {
        const std::string path = std::string("hdd/") + name + ".sh";
        WriteFile(path, std::string("#!/bin/sh\nsleep 0.2\necho ") + name +
                            " >> \"$VELMORA_DEVICE_ROOT/NAND/ran.txt\"\n");
        chmod(DeviceRoot().HostPath(path).c_str(), 0755);
    }
    WriteScript("<TestSuite><TestApp app=\"\\hdd\\first.sh\"/><TestApp app=\"\\hdd\\missing.exe\"/>"
                "<TestApp app=\"\\hdd\\second.sh\"/></TestSuite>");
    StartWaiting();
    DriveArrives();
    ASSERT_TRUE(PassEnds());
    EXPECT_EQ(ReadFile("NAND/ran.txt"), "first\nsecond\n");
    EXPECT_TRUE(IsWindowVisible(monitor->_statusWindow.Hwnd()));
}

// ---- the machine at rest ----

// A number of the simulator's status line ("belt_rpm"); -1 when it has none.
double SimStatus(const std::string& key) {
    const std::string status = PlatformDevice_Control("status"), field = " " + key + "=";
    const size_t at = status.find(field);
    if (at == std::string::npos) return -1;
    const char* value = status.c_str() + at + field.size();
    char* end = nullptr;
    const double number = strtod(value, &end);
    return end == value ? -1 : number;
}

// The console's program running on a machine in use: a program of its file
// name that does not end when asked (nothing of it acts on WM_CLOSE), and the
// belt turning at `rpm` as the console's workout left it.
class MachineInUse : public Drives {
protected:
    ~MachineInUse() override { EndConsoleProgram(); }
    void ConsoleRunsTheBelt(int rpm) {
        EndConsoleProgram();
        fs::copy_file("/bin/sleep", DeviceRoot().HostPath("Nand Flash/RQ773.exe"), fs::copy_options::overwrite_existing);
        std::wstring arguments = L"600";
        ASSERT_TRUE(CreateProcessW(L"\\Nand Flash\\RQ773.exe", arguments.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, nullptr, &_console));
        ASSERT_EQ(PlatformDevice_Control("board belt " + std::to_string(rpm)), "ok");
        ASSERT_TRUE(RunUntil([&] { return SimStatus("belt_rpm") >= rpm - 1; }, 60000, 100));
    }
    bool ConsoleEnded() const { return WaitForSingleObject(_console.hProcess, 0) == WAIT_OBJECT_0; }

private:
    void EndConsoleProgram() {
        if (!_console.hProcess) return;
        TerminateProcess(_console.hProcess, 0);
        CloseHandle(_console.hThread);
        CloseHandle(_console.hProcess);
        _console = PROCESS_INFORMATION{};
    }
    PROCESS_INFORMATION _console{};
};

// A drive that only loads the motor board's firmware or only writes the
// system image (no ui item names the console): the console is ended all the
// same, and the belt stands before the board or the system is written.
TEST_F(MachineInUse, AFirmwareOrImageOnlyDriveEndsTheConsoleAndStopsTheBeltFirst) {
    fs::copy_file(RENOVA_BSL_LIBRARY, DeviceRoot().HostPath("Nand Flash/msp430_bsl.dll"));
    WriteFile("hdd/fw/MCB.txt", updpkg::MakeFirmwareText(3));
    WriteFile("hdd/os/NK.bin", updpkg::MakeSystemImage(200000, 1));
    struct Case {
        const char* item;
        std::function<bool()> written;
    } cases[] = {
        {"<io><updatefilename>fw\\MCB.txt</updatefilename></io>",
         [] { return SimStatus("firmware_belt_rpm") >= 0; }},
        {"<os><updatefilename>os\\NK.bin</updatefilename></os>",
         [] { return plat::FlashDiskRequestCounts().writes > 0; }},
    };
    StartWaiting();
    ConsoleDown();  // a console still without its window: nothing to ask
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        plat::ResetFlashDiskCounts();
        WriteScript(c.item);
        ConsoleRunsTheBelt(2000);
        monitor->_passRan = false;
        DriveArrives();
        ASSERT_TRUE(PassEnds());
        EXPECT_TRUE(c.written());
        EXPECT_EQ(SimStatus("belt_rpm"), 0);
        EXPECT_TRUE(RunUntil([&] { return ConsoleEnded(); }, 5000, 10));
        DriveGoes();
    }
    EXPECT_EQ(SimStatus("firmware_belt_rpm"), 0);  // the board was loaded at rest
}

// No console runs (it died and left the belt turning, on a board without a
// watchdog): nothing ends a console, and still the belt stands before the
// board is loaded.
TEST_F(MachineInUse, AFirmwareOnlyDriveWithNoConsoleRunningStopsTheBeltFirst) {
    fs::copy_file(RENOVA_BSL_LIBRARY, DeviceRoot().HostPath("Nand Flash/msp430_bsl.dll"));
    WriteFile("hdd/fw/MCB.txt", updpkg::MakeFirmwareText(3));
    WriteScript("<io><updatefilename>fw\\MCB.txt</updatefilename></io>");
    StartWaiting();
    ConsoleDown();
    ASSERT_EQ(PlatformDevice_Control("watchdog off"), "ok");
    ASSERT_EQ(PlatformDevice_Control("board belt 2000"), "ok");
    ASSERT_TRUE(RunUntil([&] { return SimStatus("belt_rpm") >= 1999; }, 60000, 100));
    DriveArrives();
    ASSERT_TRUE(PassEnds());
    EXPECT_EQ(SimStatus("firmware_belt_rpm"), 0);
    EXPECT_EQ(SimStatus("belt_rpm"), 0);
}

// A console that does not end when asked (its program hangs) has not brought
// its machine to rest: the update manager does, and only then ends it.
TEST_F(MachineInUse, AConsoleThatDoesNotEndWhenAskedIsEndedOnlyOnceTheBeltStands) {
    WriteFile("hdd/check.sh", "#!/bin/sh\nexit 0\n");
    chmod(DeviceRoot().HostPath("hdd/check.sh").c_str(), 0755);
    WriteScript("<TestSuite><TestApp app=\"\\hdd\\check.sh\"/></TestSuite>");
    StartWaiting();  // the console's window is up, but nothing of its program ends on WM_CLOSE
    ConsoleRunsTheBelt(2000);
    const size_t before = Output().size();
    DriveArrives();
    ASSERT_TRUE(PassEnds());
    EXPECT_EQ(SimStatus("belt_rpm"), 0);
    EXPECT_TRUE(RunUntil([&] { return ConsoleEnded(); }, 5000, 10));
    const std::wstring said = Output().substr(before);
    const size_t asked = said.find(L"[RENOVA] The console did not end by itself."),
                 atRest = said.find(L"[RENOVA] The machine is at rest"),
                 killed = said.find(L"[RENOVA] Found running UI application, killing...");
    ASSERT_NE(killed, std::wstring::npos) << plat::ToUtf8(said);
    EXPECT_LT(asked, atRest) << plat::ToUtf8(said);
    EXPECT_LT(atRest, killed) << plat::ToUtf8(said);
}

// The thread that waits for a test program is its window's: a program that
// never ends is ended after its time, with a debug line, and the pass goes on.
TEST_F(Drives, ATestProgramThatNeverEndsIsEndedAfterItsTimeAndThePassGoesOn) {
    WriteFile("hdd/stuck.sh", "#!/bin/sh\necho $$ > \"$VELMORA_DEVICE_ROOT/NAND/stuck-pid\"\n"
                              "exec sleep 3000 > /dev/null 2>&1\n");
    WriteFile("hdd/after.sh", "#!/bin/sh\necho after >> \"$VELMORA_DEVICE_ROOT/NAND/ran.txt\"\n");
    for (const char* script : {"hdd/stuck.sh", "hdd/after.sh"}) chmod(DeviceRoot().HostPath(script).c_str(), 0755);
    WriteScript("<TestSuite><TestApp app=\"\\hdd\\stuck.sh\"/><TestApp app=\"\\hdd\\after.sh\"/></TestSuite>");
    StartWaiting();
    DriveArrives();
    const pid_t stuck = WrittenPid("NAND/stuck-pid");
    ASSERT_GT(stuck, 0);
    PlatformClock_Advance(kTestProgramTimeoutMs - 1000);
    Settle();
    EXPECT_FALSE(Ended(stuck));
    PlatformClock_Advance(1000);
    const bool passed = RunUntil([&] { return monitor->_passRan.load(); }, 5000, 10);
    const bool ended = Ended(stuck);
    kill(stuck, SIGKILL);  // a monitor that waits for ever goes on, and the test ends
    EXPECT_TRUE(passed);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(RunUntil([&] { return FileExists("NAND/ran.txt"); }, 5000, 10));
    EXPECT_EQ(ReadFile("NAND/ran.txt"), "after\n");
    EXPECT_TRUE(Printed(L"[RENOVA] The test program \\hdd\\stuck.sh still runs after 600 seconds; it is ended."));
}

// SQLite opens a database's journal by its name itself: a database on the
// drive is read as a private copy of its bytes, and a pipe under its
// journal's name is never opened.
TEST_F(FileIO, ADriveDatabaseIsReadThroughAPrivateCopyNeverByItsName) {
    fs::create_directories(DeviceRoot().HostPath("hdd/db"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DeviceRoot().HostPath("hdd/db/courses.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(v); INSERT INTO t VALUES('drive');", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::string journal = DeviceRoot().HostPath("hdd/db/courses.db-journal");
    ASSERT_EQ(mkfifo(journal.c_str(), 0644), 0);
    // The private copies go to a temporary folder of the test's own.
    const std::string temporary = DeviceRoot().HostPath("tmp");
    fs::create_directories(temporary);
    const char* oldTemporary = getenv("TMPDIR");
    const std::string savedTemporary = oldTemporary ? oldTemporary : "";
    setenv("TMPDIR", temporary.c_str(), 1);
    plat::SetDiskSpaceOverride(L"Storage Card", 100ull << 20, 1ull << 30);
    WriteScript(R"(<FileIO><CopyDir src="\hdd\db" dest="\hdd\db"/></FileIO>)");
    StartWaiting();
    DriveArrives();
    // The pass copies the folder and pauses 3 s; a thread stuck in the
    // pipe's open never settles: each look then costs the settle's limit.
    const bool passed = RunUntil([&] { return monitor->_passRan.load(); }, 4000, 4000);
    // A reader stuck in the pipe's open is let go here, so that the test ends.
    const int fd = open(journal.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
    StopMonitor();
    if (oldTemporary)
        setenv("TMPDIR", savedTemporary.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_TRUE(passed);
    EXPECT_EQ(Rows("Storage Card/db/courses.db"), "drive;");
    EXPECT_FALSE(FileExists("Storage Card/db/courses.db-journal"));
    EXPECT_TRUE(fs::is_empty(temporary));  // the private copy is gone
}

// A drive's database or journal may be of any size (a sparse journal of
// gigabytes costs the drive nothing): one larger than the limit is not
// copied, and a journal too large keeps its database from being copied too.
TEST_F(FileIO, ADriveDatabaseOrJournalLargerThanTheLimitIsNotCopied) {
    const std::string temporary = DeviceRoot().HostPath("tmp");
    fs::create_directories(temporary);
    TemporaryFolderSet privateCopies(temporary);
    plat::SetDiskSpaceOverride(L"Storage Card", 1ull << 30, 2ull << 30);
    StartWaiting();
    for (const char* large : {"courses.db", "courses.db-journal"}) {
        SCOPED_TRACE(large);
        DriveWithAnOversized(large);
        EXPECT_FALSE(FileExists("Storage Card/db/courses.db"));
        EXPECT_FALSE(FileExists("Storage Card/db/courses.db-journal"));
        EXPECT_TRUE(
            Printed(L"[RENOVA] \\hdd\\db\\" + plat::FromUtf8(large) + L" is larger than 64 MiB; it is not copied."));
        EXPECT_TRUE(fs::is_empty(temporary));
        fs::remove_all(DeviceRoot().HostPath("Storage Card/db"));
        DriveGoes();
    }
    StopMonitor();
}

// Both sizes are looked at before anything is copied: a database whose
// journal (or which itself) is over the limit is refused before a private
// folder is even asked for (here there can be none: the temporary folder is
// a file), with the one refusal line and no line of a failed copy.
TEST_F(FileIO, AnOversizedDriveDatabaseOrJournalIsRefusedBeforeAnyCopyWithOneLine) {
    const std::string notAFolder = DeviceRoot().HostPath("tmp-is-a-file");
    std::ofstream(notAFolder).close();
    TemporaryFolderSet privateCopies(notAFolder);
    plat::SetDiskSpaceOverride(L"Storage Card", 1ull << 30, 2ull << 30);
    StartWaiting();
    for (const char* large : {"courses.db-journal", "courses.db"}) {
        SCOPED_TRACE(large);
        const size_t before = Output().size();
        DriveWithAnOversized(large);
        const std::wstring said = Output().substr(before);
        EXPECT_FALSE(FileExists("Storage Card/db/courses.db"));
        size_t lines = 0;
        for (size_t at = said.find(L"courses.db"); at != std::wstring::npos; at = said.find(L"courses.db", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << plat::ToUtf8(said);
        EXPECT_NE(
            said.find(L"[RENOVA] \\hdd\\db\\" + plat::FromUtf8(large) + L" is larger than 64 MiB; it is not copied."),
            std::wstring::npos)
            << plat::ToUtf8(said);
        EXPECT_EQ(said.find(L"No private folder"), std::wstring::npos) << plat::ToUtf8(said);
        fs::remove_all(DeviceRoot().HostPath("Storage Card/db"));
        DriveGoes();
    }
    StopMonitor();
}

// The backups' copies of the users' databases are what a restore takes for
// damaged ones: no file step changes them either, in any spelling.
TEST_F(FileIO, TheBackupsCopiesOfTheUsersDataAreGuardedAsTheFlashs) {
    for (const char* volume : {"NAND", "Storage Card"})
        for (const char* name : {"user_data.db", "velmora_config.db", "CustomPrograms.db"})
            WriteFile(std::string(volume) + "/Backup/data/" + name, std::string("backup: ") + name);
    WriteFile("hdd/foreign.db", "foreign");
    StartWaiting();
    WriteScript(std::string(R"(<FileIO>
        <DeleteFile name="\Storage Card\Backup\data\CustomPrograms.db"/>
        <DeleteFile name="\nand\BACKUP\Data\velmora_config.db."/>
        <DeleteDir name="\NAND\Backup\data"/><DeleteDir name="\Storage Card\Backup"/>
        <CopyFile src="\hdd\foreign.db" dest="\NAND\Backup\data\user_data.db"/>
        <CopyFile src="\hdd\foreign.db" dest="\Storage Card/Backup/data/u)") +
                "\xC5\xBF" + R"(er_data.db"/>
        <CopyFile src="\hdd\foreign.db" dest="\NAND\Backup\data\user_data.db-journal"/>
        <CopyFile src="\hdd\foreign.db" dest="\NAND\Backup\notes.txt"/>
        </FileIO>)");
    DriveArrives();
    ASSERT_TRUE(PassEnds());
    for (const char* volume : {"NAND", "Storage Card"})
        for (const char* name : {"user_data.db", "velmora_config.db", "CustomPrograms.db"})
            EXPECT_EQ(ReadFile(std::string(volume) + "/Backup/data/" + name), std::string("backup: ") + name);
    EXPECT_FALSE(FileExists("NAND/Backup/data/user_data.db-journal"));
    EXPECT_EQ(ReadFile("NAND/Backup/notes.txt"), "foreign");  // the rest of the backup is no users' data
    EXPECT_TRUE(Printed(L"Refused file operation on \\NAND\\Backup\\data: the users' data is never changed"));
}

}  // namespace
}  // namespace renovatest
