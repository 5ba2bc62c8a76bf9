#include "LayerThread.h"
#include "TestSupport.h"
#include "core/Codec.h"
#include "core/Handles.h"
#include "core/Process.h"
#include "core/internal/Kernel.h"
#include "core/internal/Processes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

class ProcessTest : public ::testing::Test {
protected:
    testsupport::TempDeviceRoot root;

    // Copies a host program into the device root as an executable file.
    void Install(const char* hostProgram, const std::string& relative) {
        fs::path to = root.HostPath(relative);
        fs::create_directories(to.parent_path());
        fs::copy_file(hostProgram, to, fs::copy_options::overwrite_existing);
        fs::permissions(to, fs::perms::owner_all, fs::perm_options::add);
    }

    static BOOL Start(const wchar_t* application, std::wstring commandLine, PROCESS_INFORMATION& pi) {
        return CreateProcessW(application, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              nullptr, &pi);
    }

    static DWORD ExitCode(HANDLE process) {
        DWORD code = 0xDEAD;
        EXPECT_TRUE(GetExitCodeProcess(process, &code));
        return code;
    }

    // The id of the first process of the tool-help list with that file name
    // (compared without regard to case, as the update manager does), or 0.
    static DWORD FindByName(const wchar_t* exeName) {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        EXPECT_NE(snapshot, INVALID_HANDLE_VALUE);
        DWORD found = 0;
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof entry;
        BOOL more = Process32FirstW(snapshot, &entry);
        for (; more && !found; more = Process32NextW(snapshot, &entry))
            if (wcscasecmp(entry.szExeFile, exeName) == 0) found = entry.th32ProcessID;
        if (!found) {
            EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
        }
        EXPECT_TRUE(CloseToolhelp32Snapshot(snapshot));
        return found;
    }

    // A /bin/sleep started behind the layer's back: not a device process.
    static pid_t StartOutsider() {
        char program[] = "/bin/sleep";
        char seconds[] = "60";
        char* argv[] = {program, seconds, nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv, environ), 0);
        return pid;
    }
    static void EndOutsider(pid_t pid) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }

    // The test program of the layer as "\Nand Flash\Child.exe", with the
    // core library beside it where it looks for it.
    void InstallLayerProgram() {
        Install(VELMORA_TEST_CHILD, "Nand Flash/Child.exe");
        Install(VELMORA_PLATFORM_CORE, "Nand Flash/" + fs::path(VELMORA_PLATFORM_CORE).filename().string());
    }
};

TEST_F(ProcessTest, ChildIsListedWaitedForTerminatedAndKeepsItsExitCode) {
    Install("/bin/sleep", "nand flash/sleepy.exe");
    testsupport::UseManualClock();
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(Start(L"\\Nand Flash\\SLEEPY.EXE", L"60", pi)) << GetLastError();
    EXPECT_EQ(pi.dwThreadId, pi.dwProcessId);
    EXPECT_EQ(ExitCode(pi.hProcess), (DWORD)STILL_ACTIVE);
    EXPECT_EQ(FindByName(L"SLEEPY.exe"), pi.dwProcessId);

    // The time-out runs on the layer's clock: the wait ends when it is advanced.
    std::atomic<bool> started{false}, done{false};
    DWORD result = 0;
    std::thread waiter([&] {
        plat::KernelThreadStarted();  // counts for settling, as a layer thread
        started = true;
        result = WaitForSingleObject(pi.hProcess, 5000);
        done = true;
        plat::KernelThreadEnded();
    });
    while (!started) std::this_thread::yield();
    ASSERT_TRUE(PlatformClock_Settle(10000));
    PlatformClock_Advance(4999);
    ASSERT_TRUE(PlatformClock_Settle(10000));
    EXPECT_FALSE(done);
    PlatformClock_Advance(1);
    waiter.join();
    EXPECT_EQ(result, (DWORD)WAIT_TIMEOUT);
    EXPECT_EQ(ExitCode(pi.hProcess), (DWORD)STILL_ACTIVE);

    EXPECT_TRUE(TerminateProcess(pi.hProcess, 42));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(pi.hProcess), 42u);
    EXPECT_EQ(ExitCode(pi.hProcess), 42u);  // reaped once, the code is kept
    EXPECT_FALSE(TerminateProcess(pi.hProcess, 1));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
    EXPECT_EQ(FindByName(L"sleepy.exe"), 0u);
    EXPECT_FALSE(TerminateProcess(pi.hThread, 1));  // a thread handle is not a process handle
    // The ended process keeps its id while a handle holds it; then it is gone.
    std::string record = ".system/pids/" + std::to_string(pi.dwProcessId);
    EXPECT_TRUE(CloseHandle(pi.hThread));
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    EXPECT_FALSE(root.HostFileExists(record));
    EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, pi.dwProcessId), nullptr);
}

// The voluntary context switches of one thread of this process.
long ThreadWakeUps(pid_t tid) {
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    return -1;
}

// A wait on a child sleeps until the child ends, also when it is ended from
// outside the layer: the waiting thread does not wake to look meanwhile.
TEST_F(ProcessTest, WaitOnAChildSleepsUntilItEnds) {
    Install("/bin/sleep", "nand flash/sleepy.exe");
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(Start(L"\\Nand Flash\\sleepy.exe", L"60", pi)) << GetLastError();
    std::atomic<pid_t> waiterTid{0};
    DWORD result = 0;
    testsupport::LayerThread waiter([&] {
        waiterTid = gettid();
        result = WaitForSingleObject(pi.hProcess, INFINITE);
    });
    EXPECT_TRUE(PlatformClock_Settle(10000));  // into its wait
    const long before = ThreadWakeUps(waiterTid);
    // A poll of the child would wake the waiter about twenty times here.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LE(ThreadWakeUps(waiterTid) - before, 2);
    kill((pid_t)pi.dwProcessId, SIGKILL);
    waiter.Join();
    EXPECT_EQ(result, (DWORD)WAIT_OBJECT_0);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

// The shell checks what it was given and exits with its third argument: 3
// when the device root did not come through, 4 when it inherited `fd`.
TEST_F(ProcessTest, ChildGetsItsArgumentsAndTheDeviceRootButNoOtherDescriptors) {
    Install("/bin/sh", "Nand Flash/Shell.exe");
    int fd = open("/dev/null", O_RDONLY);  // inheritable
    ASSERT_GE(fd, 3);
    std::wstring args = LR"(-c "[ \"$VELMORA_DEVICE_ROOT\" = \"$1\" ] || exit 3; [ -e /proc/$$/fd/$2 ] && exit 4; exit $3" sh ")" +
                        plat::FromUtf8(root.Path()) + L"\" " + std::to_wstring(fd) + L" 7";
    struct Case {
        const wchar_t* application;
        std::wstring commandLine;
    } cases[] = {
        {L"\\nand flash\\shell.exe", args},                   // the command line holds only the arguments
        {nullptr, L"  \"\\NAND FLASH\\Shell.exe\" " + args},  // its first token names the program
    };
    for (const Case& c : cases) {
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(Start(c.application, c.commandLine, pi)) << GetLastError();
        HANDLE opened = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pi.dwProcessId);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
        EXPECT_EQ(ExitCode(pi.hProcess), 7u);
        EXPECT_EQ(ExitCode(opened), 7u);  // one process behind both handles
        EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_OBJECT_0);
        CloseHandle(opened);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    close(fd);
}

// As the update manager ends the console, which the launcher started.
TEST_F(ProcessTest, ProcessStartedElsewhereIsOpenedByIdAndEnded) {
    pid_t other = StartOutsider();
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, (DWORD)other);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(ExitCode(process), (DWORD)STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(process, 0), (DWORD)WAIT_TIMEOUT);
    EXPECT_TRUE(TerminateProcess(process, 0));
    EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(process), 0u);
    int status = 0;
    EXPECT_EQ(waitpid(other, &status, 0), other);  // the layer left its reaping to its parent
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_FALSE(TerminateProcess(process, 0));
    EXPECT_TRUE(CloseHandle(process));
}

TEST_F(ProcessTest, StartFailsForWhatIsNoProgramOfTheDevice) {
    root.WriteHostFile("nand flash/notes.txt", "not a program");
    root.WriteHostFile("nand flash/junk.exe", "neither a program nor a script");
    fs::permissions(root.HostPath("nand flash/junk.exe"), fs::perms::owner_exec, fs::perm_options::add);
    struct Case {
        const wchar_t* application;
        const wchar_t* commandLine;
        DWORD error;
    } cases[] = {
        {L"\\nand flash\\missing.exe", nullptr, ERROR_FILE_NOT_FOUND},
        {L"\\nand flash", nullptr, ERROR_FILE_NOT_FOUND},
        {L"explorer.exe", nullptr, ERROR_FILE_NOT_FOUND},
        {L"\\nand flash\\..\\..\\..\\bin\\sh", nullptr, ERROR_INVALID_NAME},
        {L"\\nand flash\\notes.txt", nullptr, ERROR_ACCESS_DENIED},
        {L"\\nand flash\\junk.exe", nullptr, ERROR_BAD_EXE_FORMAT},
        {nullptr, nullptr, ERROR_INVALID_PARAMETER},
        {nullptr, L"   ", ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        PROCESS_INFORMATION pi{};
        std::wstring commandLine = c.commandLine ? c.commandLine : L"";
        SetLastError(0);
        EXPECT_FALSE(CreateProcessW(c.application, c.commandLine ? commandLine.data() : nullptr, nullptr, nullptr,
                                    FALSE, 0, nullptr, nullptr, nullptr, &pi))
            << (c.application ? c.application : L"(null)");
        EXPECT_EQ(GetLastError(), c.error) << (c.application ? c.application : L"(null)");
    }
    EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 0), nullptr);
}

TEST_F(ProcessTest, ToolHelpListsOnlyTheDeviceProcesses) {
    pid_t outsider = StartOutsider();
    // A record whose pid now belongs to another process (other start time).
    root.WriteHostFile(".system/pids/" + std::to_string(outsider), "1\n");

    EXPECT_EQ(FindByName(L"sleep"), 0u);
    EXPECT_FALSE(root.HostFileExists(".system/pids/" + std::to_string(outsider)));
    // A test program is started outside any device: not one of its processes.
    std::string self = fs::read_symlink("/proc/self/exe").filename().string();
    EXPECT_EQ(FindByName(plat::FromUtf8(self).c_str()), 0u);

    PROCESSENTRY32W entry{};
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    entry.dwSize = 16;  // the caller must give the record's size
    EXPECT_FALSE(Process32FirstW(snapshot, &entry));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_LENGTH);
    EXPECT_TRUE(CloseHandle(snapshot));
    EXPECT_EQ(CreateToolhelp32Snapshot(0x8 /* module lists */, 0), INVALID_HANDLE_VALUE);
    EndOutsider(outsider);
}

TEST(CommandLine, SplitsWithTheWindowsQuotingRules) {
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> args;
    } cases[] = {
        {L"", {}},
        {L" \t ", {}},
        {L"0", {L"0"}},
        {L"\\", {L"\\"}},
        {L"a  b\tc", {L"a", L"b", L"c"}},
        {L"\"a b\" c", {L"a b", L"c"}},
        {L"\"\"", {L""}},
        {L"a\"b c\"d", {L"ab cd"}},
        {L"\\hdd\\x.cab", {L"\\hdd\\x.cab"}},
        {L"\\\"a", {L"\"a"}},
        {L"\\\\\"a b\"", {L"\\a b"}},
        {L"\\\\\\\"a", {L"\\\"a"}},
        {L"\"a\"\"b\"", {L"a\"b"}},
        {L"\"open", {L"open"}},
        {L"/noaskdest /delete 0 /noui /nouninstall \"\\hdd\\App Update.cab\"",
         {L"/noaskdest", L"/delete", L"0", L"/noui", L"/nouninstall", L"\\hdd\\App Update.cab"}},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::SplitCommandLine(c.line, false), c.args) << c.line;

    // A program name: quotes delimit it, backslashes are plain.
    EXPECT_EQ(plat::SplitCommandLine(L"\"\\Nand Flash\\RQ773.exe\" \\", true),
              (std::vector<std::wstring>{L"\\Nand Flash\\RQ773.exe", L"\\"}));
    EXPECT_EQ(plat::SplitCommandLine(L"\\windows\\x.exe\\\" b", true),
              (std::vector<std::wstring>{L"\\windows\\x.exe\\ b"}));
    EXPECT_EQ(plat::SplitCommandLine(nullptr, true), std::vector<std::wstring>{});
}

struct HookCalls {
    int count = 0;
};

TEST_F(ProcessTest, RebootThroughTheCoreLibraryIsRecordedAndHandedToTheHook) {
    testsupport::UseManualClock();
    HookCalls calls;
    PlatformReboot_SetHook([](void* context) { ++static_cast<HookCalls*>(context)->count; }, &calls);

    // As the console and the update manager do it.
    HMODULE core = LoadLibraryW(L"coredll.dll");
    ASSERT_NE(core, nullptr);
    auto control = reinterpret_cast<BOOL (*)(DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD)>(
        GetProcAddressW(core, L"KernelIoControl"));
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control(0x0101003C, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_TRUE(FreeLibrary(core));
    EXPECT_EQ(calls.count, 1);

    std::string request = root.ReadHostFile(".system/reboot-request");
    EXPECT_NE(request.find("time=2026-01-01T12:00:00.000Z\n"), std::string::npos) << request;
    EXPECT_NE(request.find("pid=" + std::to_string(getpid()) + "\n"), std::string::npos) << request;
    EXPECT_NE(request.find("program=" + fs::read_symlink("/proc/self/exe").string() + "\n"), std::string::npos)
        << request;

    EXPECT_FALSE(KernelIoControl(0x01010040, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
    EXPECT_EQ(calls.count, 1);
    PlatformReboot_SetHook(nullptr, nullptr);
}

// The layer program asks for the reboot: every device process is ended, the
// caller last, and nothing else; its own device path names the requester.
TEST_F(ProcessTest, RebootEndsTheDeviceProcessesAndTheCallerLast) {
    InstallLayerProgram();
    Install("/bin/sleep", "Nand Flash/sleepy.exe");
    PROCESS_INFORMATION sleepy{}, child{};
    ASSERT_TRUE(Start(L"\\nand flash\\sleepy.exe", L"60", sleepy));
    pid_t outsider = StartOutsider();
    root.WriteHostFile(".system/pids/" + std::to_string(outsider), "1\n");  // a reused pid

    ASSERT_TRUE(Start(L"\\nand flash\\child.exe", L"reboot", child)) << GetLastError();
    EXPECT_EQ(WaitForSingleObject(child.hProcess, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(child.hProcess), 128u + SIGKILL);
    EXPECT_EQ(WaitForSingleObject(sleepy.hProcess, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCode(sleepy.hProcess), 128u + SIGKILL);
    EXPECT_EQ(waitpid(outsider, nullptr, WNOHANG), 0) << "a process of another owner was ended";

    std::string request = root.ReadHostFile(".system/reboot-request");
    EXPECT_NE(request.find("program=\\Nand Flash\\Child.exe\n"), std::string::npos) << request;
    EXPECT_NE(request.find("pid=" + std::to_string(child.dwProcessId) + "\n"), std::string::npos) << request;
    EndOutsider(outsider);
    for (HANDLE h : {sleepy.hThread, sleepy.hProcess, child.hThread, child.hProcess}) CloseHandle(h);
}

// Started by the device runner rather than through CreateProcessW, a layer
// program is a device process all the same, until it ends.
TEST_F(ProcessTest, LayerProgramStartedInTheDeviceRecordsItself) {
    InstallLayerProgram();
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe2(toChild, O_CLOEXEC), 0);  // the child keeps only its dup2 copies
    ASSERT_EQ(pipe2(fromChild, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    std::string program = root.HostPath("Nand Flash/Child.exe");
    std::string rootVariable = "VELMORA_DEVICE_ROOT=" + root.Path();
    char wait[] = "wait";
    char* argv[] = {program.data(), wait, nullptr};
    char* envp[] = {rootVariable.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    char started = 0;
    ASSERT_EQ(read(fromChild[0], &started, 1), 1);

    EXPECT_EQ(FindByName(L"CHILD.EXE"), (DWORD)pid);
    close(toChild[1]);  // the program ends normally
    int status = -1;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(root.HostFileExists(".system/pids/" + std::to_string(pid)));
    close(fromChild[0]);
}

}  // namespace
