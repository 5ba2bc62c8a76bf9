// The touch panel and the snapshots through the simulator's socket: the
// displays' links, the simulator gathering their answers, and the replies a
// person gets. The displays here are links with recording handlers; the
// display tests drive real windows the same way.
#include "DeviceLink.h"
#include "TestSupport.h"
#include "device/Simulator.h"
#include "device/internal/DisplayLink.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using plat::dev::CDisplayLink;
using plat::dev::PanelTouch;

namespace {

// Polls in real time, because the displays' handlers run while the test thread waits. The
// condition is tried once more after the deadline, so a success during the last sleep still
// counts.
bool Eventually(const std::function<bool()>& condition, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

// A display that records what reaches it; its windows take touches left of `edge`.
struct FakeDisplay {
    FakeDisplay(const std::string& program, int edge, int delayMs = 0)
        : link(program, PlatformDevice_SocketPath(),
               {[this, edge, delayMs](PanelTouch phase, int x, int y) {
                    // Sleeps before taking the lock, so Touches() stays usable meanwhile and the
                    // touch is recorded only once the delay is over.
                    if (delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                    std::lock_guard<std::mutex> lock(mutex);
                    touches.push_back({phase, x, y});
                    // The answer tells whether a window took the touch. The touch is recorded
                    // either way, but the simulator's reply names only displays that answered
                    // true.
                    return x < edge;
                },
                [this](const std::string& path) {
                    std::lock_guard<std::mutex> lock(mutex);
                    snapshots.push_back(path);
                    // An empty string means the snapshot succeeded; other text is the reason that
                    // appears in the error reply.
                    return path.find("/readonly/") == std::string::npos ? std::string() : std::string("cannot write");
                }}) {}

    struct Touch {
        PanelTouch phase;
        int x, y;
        bool operator==(const Touch&) const = default;
    };
    // Returns a copy made under the lock, since a handler may append while the test compares.
    std::vector<Touch> Touches() {
        std::lock_guard<std::mutex> lock(mutex);
        return touches;
    }
    std::vector<std::string> Snapshots() {
        std::lock_guard<std::mutex> lock(mutex);
        return snapshots;
    }

    std::mutex mutex;
    std::vector<Touch> touches;
    std::vector<std::string> snapshots;
    // Must stay the last member: the mutex and the vectors then exist before a handler can run,
    // and outlive the link on destruction.
    CDisplayLink link;
};

// Serves a simulator on the socket of a temporary device root and talks to it as a client. The
// server holds a reference to the simulator and so is declared after it. Each test starts the
// server itself, which lets displays exist before it.
class DisplayLinkTest : public ::testing::Test {
protected:
    void SetUp() override { PlatformDevice_Reset(); }
    void TearDown() override {
        _server.Stop();
        PlatformDevice_Reset();
    }
    std::string Send(const std::string& line) {
        // Connects at the first line, when the test has started its server, and keeps that
        // connection for later lines.
        if (!_client.IsConnected()) {
            EXPECT_TRUE(_client.Connect(PlatformDevice_SocketPath()));
        }
        std::string reply;
        EXPECT_TRUE(_client.Send(line, reply, 10000)) << line;
        return reply;
    }

    testsupport::TempDeviceRoot _root;
    CMachineSimulator _simulator;
    CSimServer _server{_simulator};
    CSimClient _client;
};

TEST_F(DisplayLinkTest, TouchesAndSnapshotsReachEveryDisplayAndTheirAnswersAreGathered) {
    // Displays that start before the simulator find it once it is there.
    FakeDisplay console("RQ773", 1000), launcher("Ostrel", 100);
    ASSERT_TRUE(_server.Start(PlatformDevice_SocketPath())) << _server.Error();
    ASSERT_TRUE(Eventually([&] { return console.link.Registered() && launcher.link.Registered(); }));

    // 500 is left of the console's edge at 1000 but not of the launcher's at 100, so one name
    // comes back.
    EXPECT_EQ(Send("touch tap 500 300"), "ok RQ773");
    // Both take this one. The reply lists the names alphabetically, though the console was created
    // first.
    EXPECT_EQ(Send("touch down 50 60"), "ok Ostrel RQ773");
    EXPECT_EQ(Send("touch move 0x40 61"), "ok Ostrel RQ773");
    EXPECT_EQ(Send("touch up 1200 700"), "ok");  // nobody's window there
    const std::vector<FakeDisplay::Touch> expected = {{PanelTouch::Tap, 500, 300},
                                                      {PanelTouch::Down, 50, 60},
                                                      {PanelTouch::Move, 64, 61},
                                                      {PanelTouch::Up, 1200, 700}};
    // Both displays saw all four touches, including those they did not take; 0x40 arrived as 64.
    EXPECT_EQ(console.Touches(), expected);
    EXPECT_EQ(launcher.Touches(), expected);

    const std::string folder = _root.Path();
    EXPECT_EQ(Send("screen snapshot " + folder), "ok Ostrel.png RQ773.png");
    EXPECT_EQ(console.Snapshots(), std::vector<std::string>{folder + "/RQ773.png"});
    EXPECT_EQ(launcher.Snapshots(), std::vector<std::string>{folder + "/Ostrel.png"});

    const std::string readonly = folder + "/readonly";
    // The folder has to exist, or the request would be refused before reaching a display. It is an
    // ordinary folder: the fake display refuses it by its name.
    std::filesystem::create_directories(readonly);
    EXPECT_EQ(Send("screen snapshot " + readonly), "error Ostrel: cannot write; RQ773: cannot write");
    EXPECT_NE(Send("help").find("touch screen"), std::string::npos);
}

TEST_F(DisplayLinkTest, ASkewedPanelReportsEveryTouchAtItsOwnPointUntilItIsTrueAgain) {
    ASSERT_TRUE(_server.Start(PlatformDevice_SocketPath())) << _server.Error();
    // The edge lies one past the largest panel coordinate, 16383, so this display takes every
    // touch.
    FakeDisplay console("RQ773", 16384);
    ASSERT_TRUE(Eventually([&] { return console.link.Registered(); }));
    // The six numbers a to f map a touch to x' = a * x + b * y + c and y' = d * x + e * y + f.
    // These values change nothing.
    EXPECT_EQ(Send("touch panel"), "ok 1 0 0 0 1 0");
    EXPECT_EQ(Send("touch panel 0.9 0.05 40 -0.02 0.92 25.5"), "ok 0.9 0.05 40 -0.02 0.92 25.5");
    // The sums are 965 and 465.5, and the display gets whole numbers: 965 and 466.
    EXPECT_EQ(Send("touch down 1000 500"), "ok RQ773");  // 900 + 25 + 40, -20 + 460 + 25.5
    // At the origin only the offsets 40 and 25.5 remain, which arrive as 40 and 26.
    EXPECT_EQ(Send("touch up 0 0"), "ok RQ773");
    EXPECT_EQ(Send("touch panel -1 0 0 0 1 16383"), "ok -1 0 0 0 1 16383");
    // The mapping gives x = -100 and y = 100 + 16383 = 16483, which are held to 0 and 16383.
    EXPECT_EQ(Send("touch tap 100 100"), "ok RQ773");  // both off the panel's range: its edges
    // Too few numbers, a word, a value out of range, NaN and an unknown keyword all get the same
    // usage line.
    for (const char* refused : {"touch panel 1 0 0 0 1", "touch panel 1 0 0 0 1 x", "touch panel 1 0 0 0 1 1e9",
                                "touch panel 1 0 0 0 1 nan", "touch panel false"})
        EXPECT_EQ(Send(refused), "error usage: touch panel [true | <a> <b> <c> <d> <e> <f>]") << refused;
    EXPECT_EQ(Send("touch panel true"), "ok 1 0 0 0 1 0");
    EXPECT_EQ(Send("touch tap 7 8"), "ok RQ773");
    const std::vector<FakeDisplay::Touch> expected = {
        {PanelTouch::Down, 965, 466}, {PanelTouch::Up, 40, 26}, {PanelTouch::Tap, 0, 16383}, {PanelTouch::Tap, 7, 8}};
    EXPECT_EQ(console.Touches(), expected);
}

TEST_F(DisplayLinkTest, MalformedRequestsAndMissingDisplaysAreRefused) {
    ASSERT_TRUE(_server.Start(PlatformDevice_SocketPath())) << _server.Error();
    // These requests are well formed; what fails is that no display has registered.
    EXPECT_EQ(Send("touch tap 10 10"), "error no display");
    EXPECT_EQ(Send("screen snapshot " + _root.Path()), "error no display");
    FakeDisplay console("RQ773", 1000);
    ASSERT_TRUE(Eventually([&] { return console.link.Registered(); }));
    // Covers a missing argument, an unknown phase, a coordinate just outside either end of 0 to
    // 16383, and folders that are relative or absent.
    const struct {
        const char* line;
        const char* reply;
    } kCases[] = {
        {"touch tap 10", "error usage: touch down|move|up|tap <x> <y>"},
        {"touch poke 10 10", "error usage: touch down|move|up|tap <x> <y>"},
        {"touch tap -1 10", "error usage: touch down|move|up|tap <x> <y>"},
        {"touch tap 10 16384", "error usage: touch down|move|up|tap <x> <y>"},
        {"touch tap ten 10", "error usage: touch down|move|up|tap <x> <y>"},
        {"screen", "error usage: screen snapshot <absolute folder>"},
        {"screen snapshot relative/folder", "error the snapshot folder must be an absolute path"},
        {"screen snapshot /no/such/folder/here", "error no such folder"},
        {"display", "error usage: display <program>"},
    };
    for (const auto& c : kCases) EXPECT_EQ(Send(c.line), c.reply) << c.line;
    // A refused line must not reach a display, even one that is registered.
    EXPECT_TRUE(console.Touches().empty());
    EXPECT_TRUE(console.Snapshots().empty());
}

TEST_F(DisplayLinkTest, ASlowDisplayIsWaitedForBoundedlyAndLaterLinesKeepTheirOrder) {
    ASSERT_TRUE(_server.Start(PlatformDevice_SocketPath())) << _server.Error();
    // The delay of 2600 ms is longer than the simulator waits for an answer, while the second
    // display answers at once.
    FakeDisplay slow("Slow", 1000, 2600), quick("Quick", 1000);
    ASSERT_TRUE(Eventually([&] { return slow.link.Registered() && quick.link.Registered(); }));
    // Two lines at once: the second's reply waits for the first's.
    const int fd = plat::dev::ConnectSimSocket(PlatformDevice_SocketPath());
    ASSERT_GE(fd, 0);
    const std::string lines = "touch tap 5 5\ncadence 40\n";
    ASSERT_EQ(write(fd, lines.data(), lines.size()), (ssize_t)lines.size());
    std::string replies;
    char chunk[256];
    // One read may bring part of a reply or both, so the loop counts line ends. It stops early if
    // the connection closes or fails.
    while (std::count(replies.begin(), replies.end(), '\n') < 2) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        replies.append(chunk, (size_t)n);
    }
    close(fd);
    // The cadence line needs no display, yet its reply comes second. One silent display turns the
    // whole touch into an error, although the quick one took it.
    EXPECT_EQ(replies, "error Slow: no answer\nok\n");
    EXPECT_EQ(quick.Touches().size(), 1u);
    // The late answer is not taken for the next request's.
    EXPECT_TRUE(Eventually([&] { return slow.Touches().size() == 1u; }));
    // The slow handler has finished by now and snapshots have no delay, so both displays answer in
    // time.
    EXPECT_EQ(Send("screen snapshot " + _root.Path()), "ok Quick.png Slow.png");
}

// The ending is dropped in either case, and characters such as a space or a semicolon become
// underscores. This keeps a name a single word in the replies, where spaces separate names. A path
// without a usable name gives "program", and a bare ".exe" stays as it is.
TEST(DisplayProgramName, IsTheFileNameWithoutItsProgramEnding) {
    const struct {
        const char* path;
        const char* name;
    } kCases[] = {
        {"/dev/root/Nand Flash/RQ773.exe", "RQ773"},
        {"Renova.EXE", "Renova"},
        {"./bin/Velmora", "Velmora"},
        {"odd name;$x.exe", "odd_name__x"},
        {"", "program"},
        {"/x/..", "program"},
        {".exe", ".exe"},
    };
    for (const auto& c : kCases) EXPECT_EQ(plat::dev::DisplayProgramName(c.path), c.name) << c.path;
}

}  // namespace
