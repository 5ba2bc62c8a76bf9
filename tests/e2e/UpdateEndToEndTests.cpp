// The whole road of a software update on a device booted through the
// launcher: a package made by tools/UpdatePackager is put in on a USB drive,
// the update manager installs it in its status window, and taking the drive
// out restarts the device into the new version with the users' data kept.
#include "DeviceRunner.h"

#include "LookCheck.h"
#include "gui/internal/Png.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

TEST(UpdateEndToEnd, APackageFromAUsbDriveIsInstalledAndTheDeviceRestartsIntoIt) {
    e2e::Device device;
    ASSERT_TRUE(device.Exists("Nand Flash/Ostrel.exe"));
    const e2e::Tree dataBefore = e2e::TreeOf(device.Host("Nand Flash/data"));
    ASSERT_FALSE(dataBefore.empty());
    const std::string usb = device.Root() + "/../usb", snapshot = device.Root() + "/../renova.png";
    ASSERT_EQ(system(("'" + device.BinFolder() + "/UpdatePackager' --out '" + usb + "' --device-root '" +
                      device.Root() + "' --version 1.1 > /dev/null")
                         .c_str()),
              0);

    device.StartSimulator();
    const std::vector<std::string> env{"VELMORA_RENOVA_WAIT_MS=3000", "VELMORA_SNAPSHOT=" + snapshot};
    device.Boot(env);
    ASSERT_TRUE(e2e::WaitUntil([&] { return device.ConsoleUp(); }, 20s)) << device.Log();
    // The first good start backs the flash folder up.
    ASSERT_TRUE(e2e::WaitUntil([&] { return device.Exists("NAND/UpdateLog.TXT"); }, 60s)) << device.Log();
    EXPECT_EQ(e2e::FileVersionOf(L"\\Nand Flash\\RQ773.exe"), 100);

    ASSERT_EQ(device.Sim("usb insert '" + usb + "'").rfind("ok", 0), 0u);
    // The board's firmware is the last step; the remove text follows at once.
    ASSERT_TRUE(e2e::WaitUntil([&] { return device.Sim("status").find(" firmware=1:") != std::string::npos; }, 120s))
        << device.Log();
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(device.ConsoleUp());  // ended for the installation
    ASSERT_EQ(device.Sim("usb remove").rfind("ok", 0), 0u);
    ASSERT_TRUE(e2e::WaitUntil([&] { return device.Exists(".system/reboot-request") && !device.AnyProcessAlive(); },
                               30s))
        << device.Log();

    // The status window's last picture, written when the display stopped for the restart.
    plat::PngImage picture;
    ASSERT_TRUE(plat::ReadPng(snapshot, &picture));
    EXPECT_TRUE(testsupport::LooksLike(picture, std::string(E2E_TEST_DIR) + "/looks/update-finished-1368x768.png"));

    fs::remove(device.Host(".system/reboot-request"));
    device.Boot({"VELMORA_RENOVA_WAIT_MS=3000"});
    ASSERT_TRUE(e2e::WaitUntil([&] { return device.ConsoleUp(); }, 20s)) << device.Log();
    EXPECT_EQ(e2e::FileVersionOf(L"\\Nand Flash\\RQ773.exe"), 101);
    EXPECT_EQ(e2e::FileVersionOf(L"\\Nand Flash\\renova.exe"), 101);  // handed over by the launcher
    EXPECT_FALSE(device.Exists("Nand Flash/qorsa.exe"));
    EXPECT_EQ(e2e::TreeOf(device.Host("Nand Flash/data")), dataBefore);  // users and history kept
    EXPECT_FALSE(device.Exists("Nand Flash.staging"));
    EXPECT_TRUE(device.Exists(".system/flash-disk.complete"));
    EXPECT_NE(device.Read("Storage Card/SelfTest.log").find("result: passed"), std::string::npos);
    EXPECT_TRUE(device.Exists("Storage Card/Music/Warm-up/playlist.m3u"));
    EXPECT_EQ(device.Read("Storage Card/ReadMe.txt"), "Velmora console software 1.1\n");
    EXPECT_TRUE(e2e::WaitUntil([&] { return device.Read("NAND/UpdateLog.TXT") == std::string(4, '\0'); }, 20s));
}

}  // namespace
