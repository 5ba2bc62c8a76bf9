// The update manager and the CAB installer killed at moments spread over a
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

// Kill points: shares of the time until the new tree took the old one's
// place, and moments after it, while the old tree is being removed.
const double kBeforeExchange[] = {0.0, 0.2, 0.4, 0.6, 0.8, 0.95};
const double kAfterExchange[] = {0.02, 0.1, 0.3};

struct Timing {
    std::chrono::milliseconds exchanged{}, finished{};
    std::vector<std::chrono::milliseconds> KillPoints() const {
        std::vector<std::chrono::milliseconds> points;
        for (double share : kBeforeExchange) points.emplace_back((long)(exchanged.count() * share));
        for (double share : kAfterExchange)
            points.emplace_back(exchanged.count() + (long)((finished - exchanged).count() * share));
        return points;
    }
};

// Times a whole run: when `exchanged` first holds and when `finished` does.
Timing Measure(const std::function<bool()>& exchanged, const std::function<bool()>& finished) {
    const auto start = std::chrono::steady_clock::now();
    Timing t;
    auto since = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    };
    while (since() < std::chrono::seconds(120)) {
        if (t.exchanged.count() == 0 && exchanged()) t.exchanged = since();
        if (finished()) break;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    t.finished = since();
    return t;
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

void Kill(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

TEST(KillDuringRestore, LeavesTheOldTreeOrTheRestoredOne) {
    e2e::Tree oldTree, newTree;
    Timing timing;
    {
        e2e::Device device(false);
        FlashAndBackup(device);
        oldTree = e2e::TreeOf(device.Host("Nand Flash"));
        pid_t renova = device.Start(device.Host("Nand Flash/renova.exe"), {}, kQuickStart);
        timing = Measure([&] { return device.Exists("Nand Flash/media/only-in-backup"); },
                         [&] { return device.Exists(".system/reboot-request"); });
        ASSERT_TRUE(device.Exists(".system/reboot-request")) << device.Log();
        waitpid(renova, nullptr, 0);
        newTree = BootAndLook(device);
        ASSERT_EQ(newTree.at("RegCalibrate.dat"), oldTree.at("RegCalibrate.dat"));  // the flash's own is kept
        ASSERT_TRUE(newTree.count("media/only-in-backup"));
        ASSERT_FALSE(newTree.count("qorsa.exe"));
    }
    for (std::chrono::milliseconds after : timing.KillPoints()) {
        SCOPED_TRACE("killed after " + std::to_string(after.count()) + " ms");
        e2e::Device device(false);
        FlashAndBackup(device);
        pid_t renova = device.Start(device.Host("Nand Flash/renova.exe"), {}, kQuickStart);
        std::this_thread::sleep_for(after);
        Kill(renova);
        const e2e::Tree tree = BootAndLook(device);
        EXPECT_TRUE(tree == oldTree || tree == newTree) << e2e::Describe(tree, oldTree);
    }
}

// A console that does not come up, and a restore cut short at moments spread
// over it: the restore done again at the next start is the same first
// restore, which keeps the users' databases (here the settings changed since
// the backup); only a restore that was done counts.
TEST(KillDuringRestore, TheRestoreDoneAgainStillKeepsTheUsersDatabases) {
    Timing timing;
    {
        e2e::Device device(false);
        FlashAndBackup(device);
        pid_t renova = device.Start(device.Host("Nand Flash/renova.exe"), {}, kQuickStart);
        timing = Measure([&] { return device.Exists("Nand Flash/media/only-in-backup"); },
                         [&] { return device.Exists(".system/reboot-request"); });
        ASSERT_TRUE(device.Exists(".system/reboot-request")) << device.Log();
        waitpid(renova, nullptr, 0);
    }
    // Every other kill point: three before the exchange and one after it.
    const std::vector<std::chrono::milliseconds> points = timing.KillPoints();
    int cut = 0;
    for (size_t i = 1; i < points.size(); i += 2) {
        const std::chrono::milliseconds after = points[i];
        SCOPED_TRACE("killed after " + std::to_string(after.count()) + " ms");
        e2e::Device device(false);
        FlashAndBackup(device);
        ASSERT_TRUE(device.SetConfig("FirstBoot", 0));
        const std::string settings = device.Read("Nand Flash/data/velmora_config.db");
        ASSERT_NE(settings, device.Read("NAND/Backup/data/velmora_config.db"));
        pid_t renova = device.Start(device.Host("Nand Flash/renova.exe"), {}, kQuickStart);
        std::this_thread::sleep_for(after);
        Kill(renova);
        if (device.Exists(".system/reboot-request")) continue;  // done before the kill
        ++cut;
        // The next start: no console again.
        renova = device.Start(device.Host("Nand Flash/renova.exe"), {}, kQuickStart);
        EXPECT_TRUE(e2e::WaitUntil([&] { return device.Exists(".system/reboot-request"); }, 60s)) << device.Log();
        Kill(renova);
        EXPECT_TRUE(device.Exists("Nand Flash/media/only-in-backup"));
        EXPECT_EQ(device.Read("Nand Flash/data/velmora_config.db"), settings);
        EXPECT_EQ(device.Read("NAND/UpdateLog.TXT"), std::string("\x01\0\0\0", 4));
    }
    EXPECT_GE(cut, 2);
}

TEST(KillDuringInstall, LeavesTheOldTreeOrTheInstalledOne) {
    const std::vector<std::string> arguments{"/noaskdest", "/delete", "0", "/noui", "/nouninstall", "\\hdd\\Velmora.vpk"};
    e2e::Tree oldTree, newTree;
    Timing timing;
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
        timing = Measure([&] { return device.Exists("Nand Flash/qorsa.exe"); },
                         [&] { return waitpid(installer, &status, WNOHANG) == installer; });
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << device.Log();
        newTree = BootAndLook(device);
        ASSERT_NE(newTree, oldTree);
        ASSERT_EQ(newTree.at("media/f7"), oldTree.at("media/f7"));
    }
    for (std::chrono::milliseconds after : timing.KillPoints()) {
        SCOPED_TRACE("killed after " + std::to_string(after.count()) + " ms");
        e2e::Device device(false);
        Bulk(device, "Nand Flash/media", "flash ");
        device.Write("hdd/Velmora.vpk", package);
        pid_t installer = device.Start(device.Host("windows/wceload.exe"), arguments);
        std::this_thread::sleep_for(after);
        Kill(installer);
        const e2e::Tree tree = BootAndLook(device);
        EXPECT_TRUE(tree == oldTree || tree == newTree) << e2e::Describe(tree, oldTree);
    }
}

}  // namespace
