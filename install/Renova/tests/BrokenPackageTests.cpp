// Packages that tools/UpdatePackager broke on purpose, put in on a drive:
// each is refused where it should be, and nothing it names outside its
// place is touched. The console package goes through the real installer.
#include "MonitorFixture.h"

#include "DeviceTestHooks.h"
#include "UpdateHelpers.h"
#include "UpdatePackaging.h"

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace renovatest {
namespace {

class BrokenPackage : public MonitorFixture {
protected:
    BrokenPackage() {
        fs::copy_file("/proc/self/exe", DeviceRoot().HostPath("Nand Flash/RQ773.exe"));
        WriteFile("Nand Flash/renova.exe", "the running update manager");
        WriteFile("Nand Flash/sounds/beep.wav", "beep");
        WriteCounter(Counter(0));
        WriteFile("windows/wceload.exe", std::string("#!/bin/sh\nexec '") + RENOVA_INSTALLER + "' \"$@\"\n");
        chmod(DeviceRoot().HostPath("windows/wceload.exe").c_str(), 0755);
        plat::ResetFlashDiskCounts();
    }
    // Makes the drive's package (before the monitor watches drives) and runs the monitor to its pass.
    // `from`: the device root the package is made from (by default this one).
    void Insert(updpkg::Breakage breakage, std::vector<std::string> items, const std::string& from = "") {
        updpkg::Options o;
        o.out = DeviceRoot().HostPath("hdd");
        o.deviceRoot = from.empty() ? DeviceRoot().Path() : from;
        o.binFolder = RENOVA_BIN_FOLDER;
        o.major = 9;
        o.minor = 0;
        o.items = std::move(items);
        o.breakage = breakage;
        std::string error;
        ASSERT_TRUE(updpkg::MakePackage(o, error)) << error;
        ConsoleUp();
        Start();
        PastStartWait();
        DriveArrives();
    }
    bool Ends() {
        return RunUntil([&] { return monitor->_passRan || ShowsRedText(); });
    }
};

TEST_F(BrokenPackage, ACutConsolePackageIsRefusedByTheInstallerAndTheFlashStays) {
    const std::string before = ReadFile("Nand Flash/RQ773.exe");
    Insert(updpkg::Breakage::CutPackage, {"ui"});
    ASSERT_TRUE(Ends());
    EXPECT_TRUE(ShowsRedText());
    EXPECT_TRUE(Printed(L"UI install complete with exit code 3"));
    EXPECT_EQ(ReadFile("Nand Flash/RQ773.exe"), before);
    EXPECT_FALSE(FileExists("Nand Flash/qorsa.exe"));
}

TEST_F(BrokenPackage, AGoodConsolePackageIsInstalled) {
    Insert(updpkg::Breakage::None, {"ui"});
    ASSERT_TRUE(Ends());
    EXPECT_TRUE(monitor->_passRan.load());
    int major = 0, minor = 0;
    EXPECT_TRUE(GetFileVersion(L"\\Nand Flash\\RQ773.exe", major, minor));
    EXPECT_EQ(major, 9);
    EXPECT_EQ(ReadFile("Nand Flash/qorsa.exe"), "the running update manager");  // for the launcher to hand over
    EXPECT_EQ(ReadFile("Nand Flash/renova.exe"), "the running update manager");
}

// The named programs belong to the software: a package made on a console
// whose programs were mended brings their database, and the installer puts it
// in place (a journal of the old file goes with it). The users' databases on
// the console stay as they are.
TEST_F(BrokenPackage, AConsolePackageBringsItsProgramsDatabaseAndLeavesTheUsersData) {
    const char* const users[] = {"user_data.db", "velmora_config.db", "CustomPrograms.db"};
    const std::string maker = DeviceRoot().HostPath("maker");
    fs::create_directories(maker + "/Nand Flash/data");
    fs::copy_file("/proc/self/exe", maker + "/Nand Flash/RQ773.exe");
    WriteFile("maker/Nand Flash/data/VelmoraPrograms.db", "mended programs");
    WriteFile("Nand Flash/data/VelmoraPrograms.db", "programs");
    WriteFile("Nand Flash/data/VelmoraPrograms.db-journal", "the old programs' journal");
    for (const char* name : users) {
        WriteFile(std::string("maker/Nand Flash/data/") + name, std::string("the maker's ") + name);
        WriteFile(std::string("Nand Flash/data/") + name, std::string("this console's ") + name);
    }
    Insert(updpkg::Breakage::None, {"ui"}, maker);
    ASSERT_TRUE(Ends());
    EXPECT_TRUE(monitor->_passRan.load());
    EXPECT_EQ(ReadFile("Nand Flash/data/VelmoraPrograms.db"), "mended programs");
    EXPECT_FALSE(FileExists("Nand Flash/data/VelmoraPrograms.db-journal"));
    for (const char* name : users)
        EXPECT_EQ(ReadFile(std::string("Nand Flash/data/") + name), std::string("this console's ") + name);
}

TEST_F(BrokenPackage, ABadImageCrcWritesNothing) {
    Insert(updpkg::Breakage::BadCrc, {"os"});
    ASSERT_TRUE(Ends());
    EXPECT_TRUE(ShowsRedText());
    EXPECT_EQ(plat::FlashDiskRequestCounts().writes, 0u);
}

TEST_F(BrokenPackage, AMissingFileOrABrokenScriptRunsNothing) {
    Insert(updpkg::Breakage::MissingFile, {"ui"});
    EXPECT_EQ(monitor->_lastSteps.load(), 0);
    StopMonitor();
    Insert(updpkg::Breakage::BadXml, {});
    EXPECT_EQ(monitor->_lastSteps.load(), 0);
    EXPECT_TRUE(Printed(L"No update files founded"));
}

TEST_F(BrokenPackage, PathsOutsideAreRefusedAndTheRestRuns) {
    Insert(updpkg::Breakage::PathsOutside, {"ui", "os", "fileio"});
    EXPECT_EQ(monitor->_lastSteps.load(), kStepFileIO);
    ASSERT_TRUE(Ends());
    EXPECT_TRUE(monitor->_passRan.load());
    EXPECT_TRUE(FileExists("Nand Flash/RQ773.exe"));
    EXPECT_TRUE(FileExists("windows/wceload.exe"));
    EXPECT_FALSE(FileExists("hdd/ReadMe.txt"));
    EXPECT_FALSE(FileExists("Storage Card/Warm-up") || FileExists("NAND/Warm-up"));
    EXPECT_EQ(plat::FlashDiskRequestCounts().writes, 0u);
}

}  // namespace
}  // namespace renovatest
