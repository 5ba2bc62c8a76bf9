// The update manager and the CAB installer killed at steps spread over a
// restore and an installation: after the next boot through the launcher the
// flash folder is the old tree or the new one, file for file, nothing of the
// staging is left, and the console comes up.
#include "DeviceRunner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <functional>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A moment of a run as the test sees it from outside, in the device root:
// the run is killed as soon as `reached` holds (or once it has ended). The
// moments follow the run's own steps, not times of an earlier run, so a
// loaded machine moves them with the run.
struct KillPoint {
    const char* name;
    std::function<bool(const e2e::Device&)> reached;
};

// Files in a host folder of the device (0 when it is not there).
int FilesIn(const e2e::Device& device, const std::string& folder) {
    std::error_code ec;
    int count = 0;
    for (fs::directory_iterator it(device.Host(folder), ec), end; !ec && it != end; it.increment(ec)) ++count;
    return count;
}

// The steps of a folder replaced through "Nand Flash.staging" (the update
// manager's restore and the installer alike): the copy beside the flash
// folder made, half filled and whole, `newFile` staged, the new tree in
// place, the old one half removed. kBulkFiles are in the flash's media.
constexpr int kBulkFiles = 800;
std::vector<KillPoint> StagingSteps(const std::string& newFile) {
    const std::string staged = "Nand Flash.staging/" + newFile, placed = "Nand Flash/" + newFile;
    return {
        {"at its start", [](const e2e::Device&) { return true; }},
        {"the staging folder made", [](const e2e::Device& d) { return d.Exists("Nand Flash.staging"); }},
        {"the staging copy half made",
         [](const e2e::Device& d) { return FilesIn(d, "Nand Flash.staging/media") >= kBulkFiles / 2; }},
        {"the staging copy made",
         [](const e2e::Device& d) { return FilesIn(d, "Nand Flash.staging/media") >= kBulkFiles; }},
        {"the new file staged", [staged](const e2e::Device& d) { return d.Exists(staged); }},
        {"the new tree in place", [placed](const e2e::Device& d) { return d.Exists(placed); }},
        {"the old tree half removed",
         [placed](const e2e::Device& d) {
             return d.Exists(placed) && FilesIn(d, "Nand Flash.staging/media") < kBulkFiles / 2;
         }},
    };
}

// Waits until `point` is reached or `program` ended, then kills `program`;
// whether it still ran then.
bool KillAt(const e2e::Device& device, pid_t program, const KillPoint& point) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool running = true;
    while (!point.reached(device)) {
        if (waitpid(program, nullptr, WNOHANG) == program) {
            running = false;
            break;
        }
        if (std::chrono::steady_clock::now() > limit) {
            ADD_FAILURE() << "never reached: " << point.name;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (running) {
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
    }
    return running;
}

const std::vector<std::string> kQuickStart{"VELMORA_RENOVA_WAIT_MS=0"};

// Many small files, so that copying the flash folder takes a while.
void Bulk(const e2e::Device& device, const std::string& folder, const std::string& content) {
    for (int i = 0; i < 800; ++i) device.Write(folder + "/f" + std::to_string(i), content + std::to_string(i));
}

// A flash folder and a backup that differs from it.
void FlashAndBackup(const e2e::Device& device) {
    Bulk(device, "Nand Flash/media", "flash ");
    device.Write("Nand Flash/RegCalibrate.dat", "flash calibration");
    ASSERT_EQ(system(("cp -a '" + device.Host("Nand Flash") + "' '" + device.Host("NAND/Backup") + "'").c_str()), 0);
    Bulk(device, "NAND/Backup/media", "backup ");
    device.Write("NAND/Backup/media/only-in-backup", "new");
    device.Write("NAND/Backup/RegCalibrate.dat", "backup calibration");
    device.Write("NAND/UpdateLog.TXT", std::string(4, '\0'));
}

// Boots and waits until the console is up and the update manager has
// cleared what a cut-off change left; the flash folder's tree then.
e2e::Tree BootAndLook(e2e::Device& device) {
    fs::remove(device.Host(".system/reboot-request"));
    device.Boot({"VELMORA_RENOVA_WAIT_MS=60000"});
    EXPECT_TRUE(e2e::WaitUntil([&] { return device.ConsoleUp(); }, 30s)) << device.Log();
    EXPECT_TRUE(e2e::WaitUntil([&] { return !device.Exists("Nand Flash.staging"); }, 30s));
    EXPECT_FALSE(device.Exists("NAND/Backup.staging"));
    return e2e::TreeOf(device.Host("Nand Flash"));
}

TEST(KillDuringRestore, LeavesTheOldTreeOrTheRestoredOne) {
    e2e::Tree oldTree, newTree;
    {
        e2e::Device device(false);
        FlashAndBackup(device);
        oldTree = e2e::TreeOf(device.Host("Nand Flash"));
        pid_t renova = device.Start(device.Host("Nand Flash/renova.exe"), {}, kQuickStart);
        waitpid(renova, nullptr, 0);
        ASSERT_TRUE(device.Exists(".system/reboot-request")) << device.Log();
        newTree = BootAndLook(device);
        ASSERT_EQ(newTree.at("RegCalibrate.dat"), oldTree.at("RegCalibrate.dat"));  // the flash's own is kept
        ASSERT_TRUE(newTree.count("media/only-in-backup"));
        ASSERT_FALSE(newTree.count("qorsa.exe"));
    }
    for (const KillPoint& point : StagingSteps("media/only-in-backup")) {
        SCOPED_TRACE(std::string("killed at ") + point.name);
        e2e::Device device(false);
        FlashAndBackup(device);
        KillAt(device, device.Start(device.Host("Nand Flash/renova.exe"), {}, kQuickStart), point);
        const e2e::Tree tree = BootAndLook(device);
        EXPECT_TRUE(tree == oldTree || tree == newTree) << e2e::Describe(tree, oldTree);
    }
}

// A console that does not come up, and a restore cut short at steps spread
// over it: the restore done again at the next start is the same first
// restore, which keeps the users' databases (here the settings changed since
// the backup); only a restore that was done counts.
TEST(KillDuringRestore, TheRestoreDoneAgainStillKeepsTheUsersDatabases) {
    // Three steps before the exchange and one after it.
    const std::vector<KillPoint> steps = StagingSteps("media/only-in-backup");
    int cut = 0;
    for (size_t i : {1, 2, 4, 5}) {
        const KillPoint& point = steps.at(i);
        SCOPED_TRACE(std::string("killed at ") + point.name);
        e2e::Device device(false);
        FlashAndBackup(device);
        ASSERT_TRUE(device.SetConfig("FirstBoot", 0));
        const std::string settings = device.Read("Nand Flash/data/velmora_config.db");
        ASSERT_NE(settings, device.Read("NAND/Backup/data/velmora_config.db"));
        pid_t renova = device.Start(device.Host("Nand Flash/renova.exe"), {}, kQuickStart);
        if (!KillAt(device, renova, point) || device.Exists(".system/reboot-request")) continue;  // done before
        ++cut;
        // The next start: no console again.
        renova = device.Start(device.Host("Nand Flash/renova.exe"), {}, kQuickStart);
        EXPECT_TRUE(e2e::WaitUntil([&] { return device.Exists(".system/reboot-request"); }, 60s)) << device.Log();
        kill(renova, SIGKILL);
        waitpid(renova, nullptr, 0);
        EXPECT_TRUE(device.Exists("Nand Flash/media/only-in-backup"));
        EXPECT_EQ(device.Read("Nand Flash/data/velmora_config.db"), settings);
        EXPECT_EQ(device.Read("NAND/UpdateLog.TXT"), std::string("\x01\0\0\0", 4));
    }
    // The steps before the exchange come long before the restore's end.
    EXPECT_GE(cut, 3);
}

TEST(KillDuringInstall, LeavesTheOldTreeOrTheInstalledOne) {
    const std::vector<std::string> arguments{"/noaskdest", "/delete", "0", "/noui", "/nouninstall", "\\hdd\\Velmora.vpk"};
    e2e::Tree oldTree, newTree;
    std::string package;
    {
        e2e::Device device(false);
        Bulk(device, "Nand Flash/media", "flash ");
        oldTree = e2e::TreeOf(device.Host("Nand Flash"));
        ASSERT_EQ(system(("'" + device.BinFolder() + "/UpdatePackager' --out '" + device.Host("hdd") +
                          "' --device-root '" + device.Root() + "' --items ui > /dev/null")
                             .c_str()),
                  0);
        package = device.Read("hdd/Velmora.vpk");
        pid_t installer = device.Start(device.Host("windows/wceload.exe"), arguments);
        int status = -1;
        ASSERT_EQ(waitpid(installer, &status, 0), installer);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << device.Log();
        // The package's update manager, which the next boot hands over: the new tree's mark.
        ASSERT_TRUE(device.Exists("Nand Flash/qorsa.exe"));
        ASSERT_FALSE(oldTree.count("qorsa.exe"));
        newTree = BootAndLook(device);
        ASSERT_NE(newTree, oldTree);
        ASSERT_EQ(newTree.at("media/f7"), oldTree.at("media/f7"));
    }
    for (const KillPoint& point : StagingSteps("qorsa.exe")) {
        SCOPED_TRACE(std::string("killed at ") + point.name);
        e2e::Device device(false);
        Bulk(device, "Nand Flash/media", "flash ");
        device.Write("hdd/Velmora.vpk", package);
        KillAt(device, device.Start(device.Host("windows/wceload.exe"), arguments), point);
        const e2e::Tree tree = BootAndLook(device);
        EXPECT_TRUE(tree == oldTree || tree == newTree) << e2e::Describe(tree, oldTree);
    }
}

}  // namespace
