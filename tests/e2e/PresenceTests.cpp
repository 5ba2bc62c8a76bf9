// The update manager and the console as two real processes: a console whose
// window is listed is always found, and one that was killed never is.
#include "DeviceRunner.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "gui/Windows.h"

#include <filesystem>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string Counter(int value) { return std::string{(char)value, '\0', '\0', '\0'}; }

TEST(ConsolePresence, TheUpdateManagerFindsALiveConsoleAndNeverADeadOne) {
    e2e::Device device(false);
    fs::create_directories(device.Host("NAND/Backup"));
    fs::copy_file(device.Host("Nand Flash/RQ773.exe"), device.Host("NAND/Backup/RQ773.exe"));
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        // Alive: the update manager resets the counter instead of restoring.
        device.Write("NAND/UpdateLog.TXT", Counter(1));
        pid_t console = device.Start(device.Host("Nand Flash/RQ773.exe"));
        ASSERT_TRUE(e2e::WaitUntil([&] { return device.ConsoleUp(); }, 10s)) << device.Log();
        pid_t renova = device.Start(device.Host("Nand Flash/renova.exe"), {}, {"VELMORA_RENOVA_WAIT_MS=0"});
        EXPECT_TRUE(e2e::WaitUntil([&] { return device.Read("NAND/UpdateLog.TXT") == Counter(0); }, 20s));
        EXPECT_FALSE(device.Exists(".system/reboot-request"));
        kill(renova, SIGKILL);
        waitpid(renova, nullptr, 0);

        // Killed: its listing stays behind, unlocked; the update manager restores.
        kill(console, SIGKILL);
        waitpid(console, nullptr, 0);
        device.Write("NAND/UpdateLog.TXT", Counter(1));
        renova = device.Start(device.Host("Nand Flash/renova.exe"), {}, {"VELMORA_RENOVA_WAIT_MS=0"});
        EXPECT_TRUE(e2e::WaitUntil([&] { return device.Exists(".system/reboot-request"); }, 30s)) << device.Log();
        waitpid(renova, nullptr, 0);
        EXPECT_EQ(device.Read("NAND/UpdateLog.TXT"), Counter(2));
        fs::remove(device.Host(".system/reboot-request"));
        fs::remove(device.Host("Nand Flash/qorsa.exe"));
    }
}

}  // namespace

namespace {

TEST(ShellFallback, ABootWithoutTheConsoleProgramShowsTheShell) {
    e2e::Device device(false);
    fs::remove(device.Host("Nand Flash/RQ773.exe"));
    device.Boot({"VELMORA_RENOVA_WAIT_MS=60000"});
    EXPECT_TRUE(e2e::WaitUntil([] { return FindWindowW(L"DesktopExplorerWindow", nullptr) != nullptr; }, 20s))
        << device.Log();
    EXPECT_NE(device.Log().find("So open explorer.exe"), std::string::npos);
    EXPECT_FALSE(device.ConsoleUp());
}

}  // namespace
