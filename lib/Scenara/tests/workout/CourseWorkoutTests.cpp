// Whole course workouts, headless, in real time: the generated course, the
// course program on the machine simulator at a raised program speed, the
// engine playing the videos on GStreamer, and this test in the place of the
// two audio players (their windows and two free ports of the host).
#include "DatabaseBuilder.h"
#include "Scenara.h"
#include "ScenaraTesting.h"
#include "TestSupport.h"
#include "core/Codec.h"
#include "device/Corvix.h"
#include "device/Simulator.h"
#include "gui/Windows.h"
#include "net/Winsock.h"
#include "programs/ProgramQV.h"
#include "settings/SystemSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Datagram {
    uint32_t command;
    std::wstring path;  // a path payload
    uint32_t number;    // a number payload
    size_t size;
};

// The two players: a window each (so that the engine finds them) and a port,
// free ports that the engine is pointed at.
class FakePlayers {
public:
    FakePlayers() {
        std::vector<int> sockets;
        _base = testsupport::BindFreeUdpPorts(2, &sockets);
        if (_base < 0) return;
        ScenaraTest_SetPlayerPorts(_base);
        for (int n = 0; n < 2; ++n) {
            const std::wstring name = L"TUNARA" + std::to_wstring(n);
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.lpszClassName = name.c_str();
            RegisterClassW(&wc);
            _windows[n] = CreateWindowExW(0, name.c_str(), L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
            _sockets[n] = sockets[(size_t)n];
        }
    }
    ~FakePlayers() {
        for (int n = 0; n < 2; ++n) {
            if (_windows[n]) DestroyWindow(_windows[n]);
            if (_sockets[n] >= 0) close(_sockets[n]);
        }
    }
    bool Bound() const { return _base >= 0; }
    void Collect() {
        unsigned char b[1024];
        for (int n = 0; n < 2; ++n) {
            ssize_t got;
            while ((got = recv(_sockets[n], b, sizeof b, MSG_DONTWAIT)) > 0) {
                Datagram d{0, L"", 0, (size_t)got};
                if (got >= 17) {
                    memcpy(&d.command, b, 4);
                    uint32_t length;
                    memcpy(&length, b + 9, 4);
                    if (length == 4) memcpy(&d.number, b + 13, 4);
                    else d.path = plat::FromUtf16LE(std::string(reinterpret_cast<char*>(b + 13), std::min<size_t>(length, (size_t)got - 13)));
                }
                received[n].push_back(d);
            }
        }
    }
    std::vector<Datagram> received[2];

private:
    HWND _windows[2] = {};
    int _sockets[2] = {-1, -1};
    int _base = -1;
};

class CourseWorkoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string log, error;
        ASSERT_TRUE(devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error)) << error;
        _systemSettings = CSystemSettings();
        _systemSettings.Init();
        PlatformDevice_Reset();
        _systemSettings.SetProgramSpeed(20);
        ASSERT_TRUE(players.Bound()) << "no two free ports";
    }
    void TearDown() override {
        QV_Uninitialize();
        machine.reset();
        PlatformDevice_Reset();
    }

    // The course generator's course in a content folder ("nand/qv", "hdd/qv").
    void Generate(const std::string& folder) {
        const std::string command = std::string("'") + VELMORA_COURSE_GENERATOR + "' --out '" + root.HostPath(folder) +
                                    "' --seconds 4 > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    void UseMachine(int type, const char* name) {
        _systemSettings.SetMachineType((tagMACHINE_TYPE)type);
        _systemSettings.SetModel(0);
        ASSERT_EQ(PlatformDevice_Control(std::string("machine ") + name + " 0"), "ok");
        if (type == MACHINE_TREADMILL) machine = std::make_unique<TreadmillInterface>(nullptr);
        else machine = std::make_unique<BikeInterface>(nullptr);
        machineKey = type == MACHINE_TREADMILL ? "grade" : _systemSettings.IsInductionBrake() ? "pwm" : "ecb_counter";
    }
    void StartCourse(const wchar_t* name, double speed, int level) {
        program.InitQV(RECT{0, 0, 640, 480});
        const int index = QV_GetWorkoutIndex(CQVString(name));
        ASSERT_GE(index, 0);
        ASSERT_EQ(QV_SelectWorkout(index), 0);
        WorkoutSettings s{};
        s._time = 3000;  // longer than any test watches, even under the sanitizers
        s._weight = 180;
        s._age = 40;
        s._startSpeed = speed;
        s._programLevel = level;  // the course set-up page's choice; the start level stays as built
        program.Start(machine.get(), &s, nullptr, false);
    }
    // The drive folders read again as the console has them read: on the
    // program's content reader, whose two folders' courses reach the window
    // given and are taken from there.
    void ReloadContent() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = L"CourseContent";
        RegisterClassW(&wc);
        HWND window =
            CreateWindowExW(0, L"CourseContent", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        program.SetContentWindow(window);
        program.ReloadContent();
        int taken = 0;
        MSG msg;
        for (const auto start = Clock::now(); taken < 2 && Clock::now() - start < std::chrono::seconds(30);) {
            if (!PeekMessageW(&msg, window, WM_QV_CONTENT_READ, WM_QV_CONTENT_READ, PM_REMOVE)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            program.TakeContent(msg.wParam, msg.lParam);
            ++taken;
        }
        program.SetContentWindow(nullptr);
        DestroyWindow(window);
        EXPECT_EQ(taken, 2) << "the two drive folders' courses handed over";
    }
    // Samples until `done` or `seconds` of real time: the video playing
    // (told apart by the frames played before it), the rate, the machine.
    template <class Done>
    void Watch(double seconds, Done done) {
        const auto start = Clock::now();
        int seen = -1;
        while (std::chrono::duration<double>(Clock::now() - start).count() < seconds && !done()) {
            // The two counters are read one after the other: a value counts
            // once two readings agree.
            const int accumulated = QV_GetCurrentFrameAccumulated() - QV_GetCurrentFrame();
            if (QV_GetState() == 1 && accumulated == seen && (videos.empty() || videos.back() != accumulated))
                videos.push_back(accumulated);
            seen = accumulated;
            int rate = 0;
            QV_GetVideoStats(&rate, nullptr);
            rates.insert(rate);
            machineValues.insert(SimValue(machineKey));
            players.Collect();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // A number of the simulator's status line.
    static double SimValue(const std::string& key) {
        std::istringstream in(PlatformDevice_Control("status"));
        std::string field;
        while (in >> field)
            if (field.rfind(key + "=", 0) == 0) return atof(field.c_str() + key.size() + 1);
        return -1;
    }
    static std::vector<uint32_t> Commands(const std::vector<Datagram>& list) {
        std::vector<uint32_t> out;
        for (const Datagram& d : list) out.push_back(d.command);
        return out;
    }

    testsupport::TempDeviceRoot root;
    FakePlayers players;
    std::unique_ptr<IMachineInterface> machine;
    ProgramQV program;
    std::vector<int> videos;  // the frames played before each video started
    std::set<int> rates;
    std::set<double> machineValues;  // of the status key below
    std::string machineKey = "grade";
};

TEST_F(CourseWorkoutTest, TreadmillCourseFollowsTheBeltAndClimbs) {
    Generate("nand/qv");
    UseMachine(MACHINE_TREADMILL, "treadmill");
    StartCourse(L"Lake Shore", 5.0, 4);
    Watch(60, [&] { return videos.size() >= 2; });
    program.SetSpeed(7.0);  // 700 hundredths of mph: rate 116 once the belt is there
    // intro 30 frames, lakeside 120, ridge 90, cool-down 60 (all entries play
    // in turn; the splash only once).
    const std::vector<int> order{0, 30, 150, 0, 60};
    // 7 mph is 700 or, read back from the belt, 699 hundredths: rate 116 or 115.
    auto fast = [&] { return rates.count(115) || rates.count(116); };
    Watch(90, [&] { return videos.size() >= order.size() && fast(); });
    program.StopAndWait(WorkoutSave::Yes, MachineStop::Yes);
    // The playback thread stops the players as it ends.
    auto stopped = [&](int n) { return !players.received[n].empty() && players.received[n].back().command == 3; };
    Watch(20, [&] { return stopped(0) && stopped(1); });

    ASSERT_GE(videos.size(), order.size());
    EXPECT_EQ(std::vector<int>(videos.begin(), videos.begin() + (ptrdiff_t)order.size()), order);
    EXPECT_TRUE(rates.count(82)) << "5 mph: " << ::testing::PrintToString(rates);
    EXPECT_TRUE(fast()) << "7 mph: " << ::testing::PrintToString(rates);
    EXPECT_GE(*machineValues.rbegin(), 1.0) << "the course's inclines reach the belt";

    const std::vector<Datagram>& music = players.received[0];
    const std::vector<Datagram>& effects = players.received[1];
    // Music: stopped at the start (the workout's first ten seconds are
    // silent), the course folder, the volume, the music at second 10, stopped at the end.
    ASSERT_GE(music.size(), 5u);
    EXPECT_EQ(Commands(music)[0], 3u);
    EXPECT_EQ(music[1].command, 4u);
    EXPECT_EQ(music[1].path, L"\\Nand\\Qv");
    EXPECT_EQ(music[2].command, 5u);
    EXPECT_EQ(music[2].number, 15u);
    EXPECT_EQ(music[3].command, 0u);
    EXPECT_EQ(music.back().command, 3u);
    for (const Datagram& d : music) EXPECT_EQ(d.size, 535u);
    ASSERT_GE(effects.size(), 3u);
    EXPECT_EQ(effects[1].command, 4u);
    bool bell = false;
    for (const Datagram& d : effects) bell = bell || (d.command == 0 && d.path == L"\\Nand\\Qv\\lakeside\\bell.wav");
    EXPECT_TRUE(bell) << "the sound effect of the lakeside video";
    EXPECT_EQ(effects.back().command, 3u);
}

TEST_F(CourseWorkoutTest, BikeCourseFollowsThePedalsAndSetsLevels) {
    Generate("nand/qv");
    UseMachine(MACHINE_BIKE, "bike");
    ASSERT_EQ(PlatformDevice_Control("cadence 70"), "ok");
    StartCourse(L"Ridge Run", 0, 4);
    Watch(90, [&] { return videos.size() >= 3 && rates.count(90) && machineValues.size() >= 3; });
    program.StopAndWait(WorkoutSave::Yes, MachineStop::Yes);
    EXPECT_TRUE(rates.count(90)) << "70 RPM: " << ::testing::PrintToString(rates);
    EXPECT_GE(machineValues.size(), 3u) << "the course's levels reach the brake: "
                                        << ::testing::PrintToString(machineValues) << " videos "
                                        << ::testing::PrintToString(videos);
}

// What the console does when the drive with the course goes during a workout.
TEST_F(CourseWorkoutTest, DriveRemovedDuringTheWorkout) {
    Generate("hdd/qv");
    UseMachine(MACHINE_TREADMILL, "treadmill");
    StartCourse(L"Lake Shore", 5.0, 4);
    Watch(60, [&] { return videos.size() >= 2; });
    ASSERT_GE(videos.size(), 2u);
    std::filesystem::remove_all(root.HostPath("hdd/qv"));
    QV_SetState(0);
    program.StopAndWait(WorkoutSave::Yes, MachineStop::Yes);
    ReloadContent();
    EXPECT_EQ(QV_GetWorkoutCount(), 0);
    Watch(1, [] { return false; });
    EXPECT_EQ(QV_GetState(), 0);
}

}  // namespace
