// Two whole devices on one host at once: each console's course players take
// the ports their device was given, and a course workout started on both
// consoles commands each device's own players (read from each device's log,
// where the players write every command).
#include "Session.h"
#include "Steps.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

int PortBase(e2e::Session& s) { return std::atoi(s.device().Read(".system/player-ports").c_str()); }

bool Logged(e2e::Session& s, const std::string& line) { return s.device().Log().find(line) != std::string::npos; }

// Waits for a player's line in the device's log. Each player is a process of
// its own: its lines come in its own time, whatever the other one has written.
::testing::AssertionResult Replied(e2e::Session& s, const std::string& line) {
    return s.WaitFor(line, [&] { return Logged(s, line); });
}

TEST(SideBySideSession, TwoConsolesOnOneHostCommandTheirOwnCoursePlayers) {
    const e2e::SessionOptions options = e2e::SetUpConsole();
    // The test looks for a console's window in the device root laid out
    // last: each device boots before the next one is laid out.
    e2e::Session a("side-by-side-a", options);
    ASSERT_TRUE(a.Boot());
    e2e::Session b("side-by-side-b", options);
    // The first device's course in its flash, the second one's on its USB
    // drive, so that each console's commands name a folder of their own.
    const std::string driveB = b.ArtifactsFolder() + "/drive";
    fs::create_directories(driveB);
    fs::rename(b.device().Host("NAND/Qv"), driveB + "/Qv");
    ASSERT_TRUE(b.Boot());

    const int portsA = PortBase(a), portsB = PortBase(b);
    ASSERT_GE(portsA, 1024);
    ASSERT_GE(portsB, 1024);
    ASSERT_TRUE(portsA + 3 <= portsB || portsB + 3 <= portsA) << portsA << " " << portsB;
    for (auto [s, base] : {std::pair{&a, portsA}, std::pair{&b, portsB}})
        for (int n = 0; n < 2; ++n)
            EXPECT_TRUE(Replied(*s, "TUNARA" + std::to_string(n) + ": ready on port " + std::to_string(base + n)));

    ASSERT_TRUE(a.WaitForLook("home-a", "home"));
    ASSERT_TRUE(b.WaitForLook("home-b", "home"));
    ASSERT_TRUE(e2e::StartCourse(a));  // the course installed in its flash, listed from the start
    ASSERT_TRUE(e2e::StartCourse(b, driveB));
    for (int n = 0; n < 2; ++n) {
        const std::string player = "TUNARA" + std::to_string(n);
        EXPECT_TRUE(Replied(a, player + ": folder [\\Nand\\Qv]"));
        EXPECT_TRUE(Replied(b, player + ": folder [\\HDD\\Qv]"));
    }
    EXPECT_TRUE(Replied(a, "TUNARA0: volume 15"));
    EXPECT_TRUE(Replied(b, "TUNARA0: volume 15"));
    // Nothing crossed over, no player was refused its ports, and both
    // devices' players still run side by side.
    EXPECT_FALSE(Logged(a, "\\HDD\\Qv"));
    EXPECT_FALSE(Logged(b, "\\Nand\\Qv"));
    for (e2e::Session* s : {&a, &b}) EXPECT_FALSE(Logged(*s, "is taken"));
    for (int base : {portsA, portsB})
        for (int n = 0; n < 2; ++n) EXPECT_FALSE(testsupport::UdpPortFree(base + n)) << base + n;
}

}  // namespace
