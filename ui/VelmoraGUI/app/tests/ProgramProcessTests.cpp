// The console program as a process of the device: found by its window's
// title from another process while it runs, ended by SIGTERM with every
// worker joined, gone from the listing when it ends or is killed.
#include "ConsoleTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

// Starts the console program as a child process and judges it from outside: by its window's title,
// its exit status and what it wrote to standard error. The constructor fills a device root, Start
// spawns the program there, WaitForWindow polls for the window, and End sends a signal and
// collects the status. End needs a successful Start before it, because _pid is -1 until then and
// kill takes -1 as every process it may signal.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

class ConsoleProcess : public ::testing::Test {
protected:
    ConsoleProcess() {
        consoletest::InstallPacks(root);
        consoletest::InstallDatabases();
        _log = root.HostPath("console.log");
    }
    ~ConsoleProcess() override {
        // Reached with a live child only when a test stopped before End; waiting after the kill
        // leaves no zombie behind.
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
    }

    // RQ773.exe, headless, in this device root (the simulator in its process).
    void Start() {
        const std::string rootOption = "--device-root=" + root.Path();
        std::vector<std::string> args = {VELMORA_PROGRAM, rootOption, "--display=headless", "--screen=1368x768"};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not grow or change from here until
        // the spawn.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard error goes to the log that Output reads, emptied at each start; standard output
        // is dropped.
        posix_spawn_file_actions_addopen(&actions, 2, _log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        ASSERT_EQ(posix_spawn(&_pid, VELMORA_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    // Real time: the console is another process.
    bool WaitForWindow(bool present, int seconds = 60) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end) {
            // With `present` false this waits for the window to go instead.
            if ((FindWindowW(nullptr, L"KVT_GUI_CONSOLE") != nullptr) == present) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    int End(int signal) {
        kill(_pid, signal);
        int status = 0;
        waitpid(_pid, &status, 0);
        // The process is collected, and its number may be given to another one; -1 keeps the
        // destructor from killing that.
        _pid = -1;
        // The raw wait status: callers take it apart with WIFEXITED, WEXITSTATUS or WIFSIGNALED.
        return status;
    }

    std::string Output() const {
        std::ifstream in(_log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testsupport::TempDeviceRoot root;
    pid_t _pid = -1;
    std::string _log;
};

TEST_F(ConsoleProcess, SigtermEndsTheConsoleWithEveryWorkerJoined) {
    Start();
    ASSERT_TRUE(WaitForWindow(true)) << Output();
    const int status = End(SIGTERM);
    ASSERT_TRUE(WIFEXITED(status)) << Output();
    EXPECT_EQ(WEXITSTATUS(status), 0) << Output();
    EXPECT_EQ(FindWindowW(nullptr, L"KVT_GUI_CONSOLE"), nullptr);
    // A clean exit code is not enough: the log must hold neither a sanitizer's report nor a line
    // with \"still runs\".
    EXPECT_EQ(Output().find("Sanitizer"), std::string::npos) << Output();
    EXPECT_EQ(Output().find("still runs"), std::string::npos) << Output();
}

TEST_F(ConsoleProcess, AKilledConsoleIsNoLongerFound) {
    Start();
    ASSERT_TRUE(WaitForWindow(true)) << Output();
    // SIGKILL cannot be caught, so the console gets no chance to take its window out of the
    // listing itself.
    const int status = End(SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(FindWindowW(nullptr, L"KVT_GUI_CONSOLE"), nullptr);
}

}  // namespace
