// The launcher: the hand-over of a new update manager, and which programs it starts.
#include "Launcher.h"

#include "TestSupport.h"
#include "core/Debug.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Runs the launcher against shell scripts that stand in for the real programs and append a line to
// NAND/started. The debug output is captured from construction to destruction, so a test that ends
// the capture to read it begins a new one for the destructor to end.
class Launcher : public ::testing::Test {
protected:
    Launcher() {
        // The scripts' ">>" creates the log file but not its folder.
        fs::create_directories(root.HostPath("NAND"));
        PlatformDebug_BeginCapture();
    }
    ~Launcher() override { PlatformDebug_EndCapture(); }

    // A program that notes its name, what it says of itself and its arguments.
    void Program(const std::string& relative, const std::string& says) {
        // The arguments follow the text after a space. A program started without any therefore
        // leaves a trailing space, which is why the tests look for "renova old " and, for the
        // argument "\", "console \".
        root.WriteHostFile(relative, "#!/bin/sh\necho \"" + says + " $@\" >> \"$VELMORA_DEVICE_ROOT/NAND/started\"\n");
        // Without the execute permission the script could not be started.
        chmod(root.HostPath(relative).c_str(), 0755);
    }
    // The lines of the programs that ran, once `count` have.
    std::string Started(int count) {
        // The launcher does not wait for its programs, so the log is polled: 500 rounds of 10 ms,
        // about five seconds. After that the lines found so far are returned, and a missing
        // program shows up as a failed expectation and not as a hang.
        for (int i = 0; i < 500; ++i) {
            if (root.HostFileExists("NAND/started")) {
                std::string lines = root.ReadHostFile("NAND/started");
                if (std::count(lines.begin(), lines.end(), '\n') >= count) return lines;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return root.HostFileExists("NAND/started") ? root.ReadHostFile("NAND/started") : "";
    }
    static bool Has(const std::string& lines, const std::string& line) {
        // The added newline ties the match to the end of a line, so "renova old " does not match
        // when arguments follow it.
        return lines.find(line + "\n") != std::string::npos;
    }

    testsupport::TempDeviceRoot root;
};

TEST_F(Launcher, WithoutAHandOverTheUpdateManagerStartsUnchangedThenTheConsole) {
    Program("Nand Flash/renova.exe", "renova old");
    Program("Nand Flash/RQ773.exe", "console");
    Program("windows/explorer.exe", "shell");
    EXPECT_EQ(RunLauncher(), 0);
    // The two programs run side by side and may log in either order, so the lines are looked up
    // and not compared as a whole.
    const std::string started = Started(2);
    EXPECT_TRUE(Has(started, "renova old ")) << started;
    EXPECT_TRUE(Has(started, "console \\")) << started;
    EXPECT_FALSE(Has(started, "shell \\")) << started;
    EXPECT_NE(root.ReadHostFile("Nand Flash/renova.exe").find("renova old"), std::string::npos);
}

TEST_F(Launcher, ANewUpdateManagerTakesTheOldOnesPlace) {
    struct Case {
        const char* what;
        bool oldThere;
    } cases[] = {{"replacing the old one", true}, {"with no old one", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one device root. Without clearing the folder and the log, the second
        // case would count the first one's lines and still find its renova.exe.
        fs::remove_all(root.HostPath("Nand Flash"));
        fs::remove(root.HostPath("NAND/started"));
        if (c.oldThere) Program("Nand Flash/renova.exe", "renova old");
        Program("Nand Flash/qorsa.exe", "renova new");
        Program("Nand Flash/RQ773.exe", "console");
        RunLauncher();
        const std::string started = Started(2);
        EXPECT_TRUE(Has(started, "renova new ")) << started;
        EXPECT_FALSE(root.HostFileExists("Nand Flash/qorsa.exe"));
        EXPECT_NE(root.ReadHostFile("Nand Flash/renova.exe").find("renova new"), std::string::npos);
    }
    // The capture spans both cases. The message comes from the second, where there is no old file
    // to delete, and the new manager was started all the same.
    EXPECT_NE(PlatformDebug_EndCapture().find(L"Failed to delete old update manager!"), std::wstring::npos);
    PlatformDebug_BeginCapture();
}

TEST_F(Launcher, AHandOverThatCannotBeRenamedStartsNoUpdateManager) {
    // A folder with something in it stands where the old program should be, so both the delete and
    // the rename fail.
    fs::create_directories(root.HostPath("Nand Flash/renova.exe/busy"));  // cannot be deleted or replaced
    Program("Nand Flash/qorsa.exe", "renova new");
    Program("Nand Flash/RQ773.exe", "console");
    EXPECT_FALSE(StartRenova());
    // The first attempt left qorsa.exe in place, so this second one meets the same hand-over and
    // fails again, but goes on to the console.
    RunLauncher();
    const std::string started = Started(1);
    // An exact comparison is possible because only one program may run.
    EXPECT_EQ(started, "console \\\n");
    EXPECT_TRUE(root.HostFileExists("Nand Flash/qorsa.exe"));
    const std::wstring printed = PlatformDebug_EndCapture();
    EXPECT_NE(printed.find(L"Failed to rename new update manager! Error = 0x"), std::wstring::npos);
    EXPECT_NE(printed.find(L"Update Monitor Failed"), std::wstring::npos);
    PlatformDebug_BeginCapture();
}

// No RQ773.exe is installed, so its start fails. The shell is named without a folder and is found
// in "windows".
TEST_F(Launcher, TheShellStartsWhenTheConsoleProgramCannot) {
    Program("Nand Flash/renova.exe", "renova old");
    Program("windows/explorer.exe", "shell");
    RunLauncher();
    const std::string started = Started(2);
    EXPECT_TRUE(Has(started, "shell \\")) << started;
    EXPECT_TRUE(Has(started, "renova old ")) << started;
}

}  // namespace
