// The simulator as a process of its own: its socket, velmora-sim and velmora-simd.
// The far side runs in real time, so these tests wait (bounded) for what they expect.
#include "TestSupport.h"
#include "device/Corvix.h"
#include "device/MOTLINK.h"
#include "device/Simulator.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

// Checks the simulator across its Unix socket, where the console's interfaces and the velmora-sim
// tool are separate clients of one server. The first tests run that server inside the test
// process; the process test starts velmora-simd as a child and ends it with SIGTERM. Spawn starts
// a program with its output on a pipe, and RunTool also collects that output and the exit code. A
// change made by the tool may reach the console's side a little later, so such readings are polled
// with Eventually. The console's side is reset before its server stops.
extern char** environ;

namespace {

// A status of -1 means that the program did not start or did not exit by itself, for example
// because a signal killed it.
struct ToolResult {
    int status = -1;
    std::string output;
};

// Starts args[0], which must be a path because posix_spawn does not search PATH. The child's
// standard output goes to the pipe, while its standard error stays that of the test. The caller
// owns the returned process and the read end: it has to wait for the one and close the other.
pid_t Spawn(const std::vector<std::string>& args, int* outFd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    // The pointers lead into args, which outlives the call; posix_spawn takes char* but does not
    // write through it.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or a reader would never see the end of the output and
    // RunTool would hang.
    close(fds[1]);
    *outFd = fds[0];
    return pid;
}

ToolResult RunTool(const std::vector<std::string>& args) {
    ToolResult r;
    int fd = -1;
    pid_t pid = Spawn(args, &fd);
    if (pid < 0) return r;
    char buf[4096];
    // Reads to the end before waiting for the exit: a child with more output than the pipe holds
    // blocks until someone reads, so waiting first could stall both sides.
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) r.output.append(buf, (size_t)n);
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Waits in real time, at most five seconds, for the far side.
bool Eventually(const std::function<bool()>& condition) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last look, for a condition that came true during the final sleep.
    return condition();
}

// The server holds a reference to the simulator, so it is declared after it and destroyed before
// it.
class SocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops what an earlier test left on the console's side, so that its next call looks for a
        // simulator afresh and finds this server.
        PlatformDevice_Reset();
        ASSERT_TRUE(_server.Start(PlatformDevice_SocketPath())) << _server.Error();
    }
    void TearDown() override {
        PlatformDevice_Reset();
        _server.Stop();
    }
    // Runs velmora-sim with the line split at each space, and the tool joins the words again. "hr
    // 150" gives "hr" (i=0, j=2) and "150" (i=3, j=6). Two spaces in a row would pass an empty
    // argument.
    ToolResult Sim(const std::string& line) {
        std::vector<std::string> args = {VELMORA_SIM_TOOL, "--device-root", _root.Path()};
        for (size_t i = 0, j; i < line.size(); i = j + 1) {
            j = line.find(' ', i);
            if (j == std::string::npos) j = line.size();
            args.push_back(line.substr(i, j - i));
        }
        return RunTool(args);
    }

    testsupport::TempDeviceRoot _root;
    CMachineSimulator _simulator;
    CSimServer _server{_simulator};
};

TEST_F(SocketTest, VelmoraSimChangesWhatTheInterfacesReport) {
    TreadmillInterface treadmill(nullptr);
    EXPECT_EQ(PlatformDevice_InProcessSimulator(), nullptr);  // the stand-ins went to the socket
    EXPECT_EQ(treadmill.GetHeartRate(), 0);

    ToolResult r = Sim("grips on");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "ok\n");
    EXPECT_EQ(Sim("hr 150").status, 0);
    // The rate sits in the low byte with bit 0x100 set beside it: 0x100 | 150 is 0x196.
    EXPECT_TRUE(Eventually([&] { return treadmill.GetHeartRate() == (0x100 | 150); }));

    EXPECT_EQ(Sim("safety out").status, 0);
    unsigned short status = 0;
    EXPECT_TRUE(Eventually([&] { return MOTLINK_GetHWStatus(&status) == MOTLINK_OK && status == 0xAA00; }));

    r = Sim("safety sideways");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, "error usage: safety in|out\n");
    // The refused line changed nothing: the key is still out from the command before.
    EXPECT_NE(Sim("status").output.find("safety_key_in=0"), std::string::npos);
}

TEST_F(SocketTest, ExerciseTimeReachesTheSimulatorBeforeTheReadings) {
    TreadmillInterface treadmill(nullptr);
    treadmill.SetMPH(5.0);
    treadmill.UpdateReadings(70, 6000);
    // Read at once, without Eventually: the step sent by UpdateReadings has to be applied before
    // this question is answered.
    EXPECT_NEAR(treadmill.GetMPH(), 5.0, 1e-6);
    EXPECT_GT(treadmill.GetCalories(), 0.0);
    EXPECT_EQ(PlatformDevice_Control("cadence 40"), "ok");
    EXPECT_EQ(PlatformDevice_Control("cadence"), "error usage: cadence <0-200>");
}

TEST_F(SocketTest, FaultsTravelToTheConsole) {
    unsigned char b[2];
    ASSERT_EQ(MOTLINK_GetMCBVersion(b, 2), MOTLINK_OK);
    EXPECT_EQ(Sim("fault read GetMCBVersion 1 7").status, 0);
    // The fault holds for one read. The poll that sees the 7 uses it up and ends the loop, so the
    // next read succeeds again.
    EXPECT_TRUE(Eventually([&] { return MOTLINK_GetMCBVersion(b, 2) == 7; }));
    EXPECT_EQ(MOTLINK_GetMCBVersion(b, 2), MOTLINK_OK);
    EXPECT_EQ(Sim("fault board silent").status, 0);
    EXPECT_TRUE(Eventually([&] { return MOTLINK_GetMCBVersion(b, 2) == MOTLINK_ERR_NO_ANSWER; }));
}

TEST_F(SocketTest, TheConsoleWaitsOutASimulatorRestart) {
    TreadmillInterface treadmill(nullptr);
    unsigned short w = 0;
    ASSERT_EQ(MOTLINK_GetHWStatus(&w), MOTLINK_OK);
    _server.Stop();
    // A new server over the same simulator stands for the restart. It starts only after the
    // console has seen the silence, so the later success proves a new connection.
    CSimServer other(_simulator);
    EXPECT_TRUE(Eventually([&] { return MOTLINK_GetHWStatus(&w) == MOTLINK_ERR_NO_ANSWER; }));
    ASSERT_TRUE(other.Start(PlatformDevice_SocketPath())) << other.Error();
    EXPECT_TRUE(Eventually([&] { return MOTLINK_GetHWStatus(&w) == MOTLINK_OK; }));
    PlatformDevice_Reset();
    other.Stop();
}

// The simulator process serves its device root until SIGTERM, also one below
// a folder whose path is longer than a socket address holds (a checkout deep
// in the file system).
TEST(SimulatorProcess, ServesTheDeviceRootUntilTerminated) {
    testsupport::TempDeviceRoot temp;
    // The two added names alone take 142 characters, more than the 108 bytes that sun_path has on
    // Linux.
    const std::string deep = temp.Path() + "/" + std::string(70, 'a') + "/" + std::string(70, 'b');
    ASSERT_GT(deep.size(), sizeof(sockaddr_un::sun_path));
    for (const std::string& root : {temp.Path(), deep}) {
        SCOPED_TRACE(root);
        std::filesystem::create_directories(root);
        EXPECT_EQ(RunTool({VELMORA_SIM_TOOL, "--device-root", root, "status"}).status, 2);  // nobody serves yet
        int fd = -1;
        pid_t pid = Spawn({VELMORA_SIMD_TOOL, "--device-root", root, "--machine", "bike", "--model", "4"}, &fd);
        ASSERT_GT(pid, 0);
        char line[512] = {};
        // Blocks until the simulator prints. It does so only after it listens, so the tool below
        // cannot come too early. The last byte of the buffer stays zero and ends the string.
        ASSERT_GT(read(fd, line, sizeof line - 1), 0);  // its first line says it listens
        EXPECT_NE(std::string(line).find("bike model 4"), std::string::npos);
        ToolResult r = RunTool({VELMORA_SIM_TOOL, "--device-root", root, "status"});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.output.find(" type=2 model=4 "), std::string::npos);
        EXPECT_NE(r.output.find(" watchdog_ms=3000 "), std::string::npos);  // the device's board watches its console
        // A second simulator on the same root refuses to start.
        ToolResult second = RunTool({VELMORA_SIMD_TOOL, "--device-root", root});
        // Exit status 1 means that it could not listen; bad arguments would give 2.
        EXPECT_EQ(second.status, 1);
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fd);
        // An orderly end: the signal makes Run return and main exit with 0, where an unhandled
        // SIGTERM would leave WIFEXITED false.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_FALSE(std::filesystem::exists(root + "/.system/sim.sock"));
    }
}

// The console's stand-ins reach a simulator served below a long path.
TEST(SimulatorSocket, WorksBelowALongPath) {
    testsupport::TempDeviceRoot temp;
    const std::string deep = temp.Path() + "/" + std::string(100, 'c');
    std::filesystem::create_directories(deep);
    // The socket path follows from the device root, so the root is set before anything asks for
    // that path or connects.
    PlatformSetDeviceRoot(deep);
    PlatformDevice_Reset();
    CMachineSimulator simulator;
    CSimServer server{simulator};
    ASSERT_GT(PlatformDevice_SocketPath().size(), sizeof(sockaddr_un::sun_path));
    ASSERT_TRUE(server.Start(PlatformDevice_SocketPath())) << server.Error();
    EXPECT_EQ(PlatformDevice_Control("safety out"), "ok");
    EXPECT_EQ(PlatformDevice_InProcessSimulator(), nullptr);  // the stand-ins went to the socket
    // A second client beside the console's own connection; it must see the change that the console
    // made.
    CSimClient client;
    ASSERT_TRUE(client.Connect(PlatformDevice_SocketPath()));
    std::string reply;
    ASSERT_TRUE(client.Send("status", reply));
    EXPECT_NE(reply.find("safety_key_in=0"), std::string::npos) << reply;
    PlatformDevice_Reset();
    server.Stop();
    PlatformSetDeviceRoot(temp.Path());
}

}  // namespace
