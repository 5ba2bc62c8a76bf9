// A manual workout run headless on the machine simulator, reported to the
// cloud stand-in as the console program does it: UpdateData on every
// WM_PROGRAM_DATA, SendWorkout when the workout has finished.
#include "CloudFixture.h"

#include "device/Corvix.h"
#include "device/Simulator.h"
#include "programs/ProgramManual.h"
#include "programs/ProgramMessages.h"

namespace wifitest {
namespace {

// What the console program does with the program window's reports.
struct ProgramWindow {
    static inline KVTWifiInterface* wifi = nullptr;
    static inline CUser* user = nullptr;
    static inline int data = 0, finished = 0;
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_PROGRAM_DATA) {
            ++data;
            wifi->UpdateData(user, reinterpret_cast<CWorkout*>(wParam));
            return 0;
        }
        if (message == WM_WORKOUT_FINISH) {
            ++finished;
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

TEST_F(CloudTest, AHeadlessWorkoutIsReportedLiveAndKeptByTheServiceWhenFinished) {
    server.AddAccount(Dana());
    PlatformDevice_Reset();
    ASSERT_EQ(PlatformDevice_Control("machine treadmill 0"), "ok");
    _systemSettings.SetMachineType(MACHINE_TREADMILL);
    _systemSettings.SetModel(0);
    _systemSettings.SetProgramSpeed(10);  // a workout second every 100 ms
    Ready();
    ASSERT_NO_FATAL_FAILURE(LogInDana(2));
    CUser user;
    CUsers::CopyUser(&users, 2, user);
    user._cloudLinked = true;

    WNDCLASSW wc{};
    wc.lpfnWndProc = ProgramWindow::Proc;
    wc.lpszClassName = L"CloudProgramWindow";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, L"CloudProgramWindow", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ProgramWindow::wifi = wifi.get();
    ProgramWindow::user = &user;
    ProgramWindow::data = ProgramWindow::finished = 0;

    TreadmillInterface machine(nullptr);
    ProgramManual program;
    WorkoutSettings settings;
    settings._time = 40;  // seconds
    settings._weight = 180;
    settings._age = 40;
    settings._startSpeed = 3.0;
    settings._targetHR = 140;
    program.Start(&machine, &settings, window, false);
    auto pump = [&] {
        PlatformClock_Settle(10000);
        MSG msg;
        while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    };
    pump();
    for (int i = 0; i < 400 && !ProgramWindow::finished; ++i) {
        PlatformClock_Advance(100);
        pump();
    }
    ASSERT_EQ(ProgramWindow::finished, 1);
    WaitForQuiet();
    const size_t liveDuring = server.MessagesOf(0x80, 2).size();
    EXPECT_GE(ProgramWindow::data, 40);
    EXPECT_GE(liveDuring, 27u);  // at least one batch went during the workout

    const CWorkout record = [] {
        CWorkoutLock lock;
        return IProgram::_activeWorkout;
    }();
    wifi->SendWorkout(&user, &IProgram::_activeWorkout);
    ASSERT_TRUE(WaitFor(WIFI_REQ_WORKOUT_COMPLETE));
    EXPECT_EQ(StatusOf(WIFI_REQ_WORKOUT_COMPLETE), 0);
    program.Stop(WorkoutSave::No, MachineStop::Yes);
    PlatformClock_Settle(10000);
    PlatformClock_AdvanceBy(1000, 1000);  // the second the machine is given to stop
    program.WaitUntilEnded();
    DestroyWindow(window);

    // Every second of the workout reached the service, and the workout is
    // kept field for field.
    std::vector<cloudtest::Received> live = server.MessagesOf(0x80, 2);
    EXPECT_GE(live.size(), liveDuring);
    EXPECT_LE(live.size(), (size_t)ProgramWindow::data + 1);
    EXPECT_GE(live.size(), (size_t)ProgramWindow::data - 2);  // the first tick of a phase has no message
    std::vector<std::vector<uint8_t>> workouts = server.Workouts();
    ASSERT_EQ(workouts.size(), 1u);
    namespace done = cloud::workoutComplete;
    const std::vector<uint8_t>& c = workouts[0];
    EXPECT_EQ(TextAt(c, cloud::workoutIdentity::kCloudUserId), std::string(user._cloudUserId));
    EXPECT_EQ(At(c, done::kProgramType), (unsigned)(int)record._programType);
    EXPECT_EQ(At(c, done::kWorkoutTime), (unsigned)(int)record._workoutTime);
    EXPECT_EQ(At(c, done::kWarmupTime), (unsigned)(int)record._warmupTime);
    EXPECT_EQ(At(c, done::kCooldownTime), (unsigned)(int)record._cooldownTime);
    EXPECT_EQ(At(c, done::kCalories), (unsigned)(record._totals._calories + 0.5));
    EXPECT_EQ(At(c, done::kMiles), (unsigned)(record._totals._miles * 100 + 0.5));
    EXPECT_GT(At(c, done::kMiles), 0u);
    EXPECT_EQ(At(c, done::kAverageHeartRate), (unsigned)(record._totals._averageHeartRate.Average() + 0.5));
    const SYSTEMTIME start = cloud::GetDate(c.data(), done::kStart);
    EXPECT_EQ(start.wYear, record._totals._start.wYear);
    EXPECT_EQ(start.wMonth, record._totals._start.wMonth);
    EXPECT_EQ(start.wDay, record._totals._start.wDay);
    EXPECT_EQ(start.wHour, record._totals._start.wHour);
    EXPECT_EQ(start.wMinute, record._totals._start.wMinute);
    EXPECT_EQ(start.wSecond, record._totals._start.wSecond);
}

}  // namespace
}  // namespace wifitest
