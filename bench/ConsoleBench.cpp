// The console's start, and its memory once started.
//
// BM_ConsoleBoot: the main window built (probe, settings, resources, window,
// splash, texts, workers started), its pages made and the first
// page on the screen, headless with the in-process simulator. Against the
// floor of the same run: the back buffer made, the image pack loaded and
// image 102 drawn once over the whole screen (counter "floor_ratio", median
// against median).
//
// BM_ProgramBoot: the console program "\Nand Flash\RQ773.exe" started in a
// device root laid out by the install step (set up: the home page comes
// first), with the simulator process, until the home page is presented;
// against the floor program (ConsoleBenchFloor.cpp: the display started, the
// image pack loaded, image 102 presented). "Presented" is the answer to a
// `screen snapshot` request sent from the start: the program's display takes
// the picture at its GUI thread's first idle point, that is once the page is
// painted and handed to the display. The picture's own cost (its request,
// compose and PNG, its answer) is measured in each program once it is idle
// (counters "snapshot_ms", "floor_snapshot_ms") and taken off its start; the
// medians of the starts are compared.
// The goal for both boots is under 0.5 s, which is also the margin on the
// update manager's 30-s wait for the console's window.
//
// BM_ProgramMemory: the console program's VmRSS and VmHWM once its home page
// is presented, against the floor program's; the goal is under 100 MB.
//
// BM_ConsolePageSwitch: in the console built as BM_ConsoleBoot builds it,
// home page -> program set-up page -> home page, each switch the main
// window's (the page hidden, the next shown) run until every window has
// painted, each page shown once before the timing starts; each against a
// copy of the 1368 x 768 x 3 frame timed in batches between the switches
// (benchconsole::Floor; counters "to_setup_ratio" and "to_home_ratio",
// medians, and their "_fastest_ratio"; see ReportSwitch; the goal is at most
// 4). A switch that left the main window on the page it was on, or the
// set-up page's switch that left the home page's pixels, fails it.
//
// BM_ReadoutLatency: the workout page running, a program thread posts
// WM_PROGRAM_DATA with a record that changed in every readout a second
// changes; from the post until the GUI thread has handled it and painted,
// the framebuffer checked to have changed. Against the floor of the same
// run: a PostMessageW from another thread until the GUI thread has it, plus
// one BitBlt of a tile (230 x 150) from an off-screen surface of the tile's
// size to the screen, as a window copies a picture it keeps (counter
// "floor_ratio": the median readout against the median floor).
//
// VELMORA_BENCH_FAULT=subject: no pages made (BM_ConsoleBoot), a console
// program that is not there (BM_ProgramBoot, BM_ProgramMemory); =floor: an
// image pack that is not there, a floor program that is not there. Each must
// fail its benchmark.
#include "BenchConsole.h"
#include "BenchRatio.h"
#include "BenchSmoke.h"
#include "DatabaseBuilder.h"
#include "DeviceRunner.h"
#include "TestSupport.h"
#include "app/ConsoleWnd.h"
#include "core/Process.h"
#include "core/TestClock.h"
#include "device/Simulator.h"
#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "gui/internal/Compose.h"
#include "gui/internal/Png.h"
#include "gui/internal/Screen.h"
#include "programs/IProgram.h"
#include "programs/ProgramMessages.h"
#include "records/Workout.h"
#include "screens/workout/screen/WorkoutScreen.h"
#include "settings/SystemSettings.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using benchconsole::Clock;
using benchconsole::Drain;
constexpr int kWidth = 1368;
constexpr int kHeight = 768;
constexpr int kHomeBackground = 102;

// A device root as the install step lays it out, the settings loaded.
class Device {
public:
    Device() {
        namespace fs = std::filesystem;
        plat::ConfigureScreen(kWidth, kHeight);
        testsupport::UseManualClock();
        fs::create_directories(_root.HostPath("Nand Flash"));
        for (const fs::directory_entry& e : fs::directory_iterator(VELMORA_PACK_DIR)) {
            if (e.path().extension() != ".dll") continue;
            const std::string name = e.path().filename().string();
            fs::copy_file(e.path(), _root.HostPath("Nand Flash/" + name));
            // Where a bare library name is found for a program outside the device root.
            if (name.rfind("VelmoraImages", 0) == 0) fs::copy_file(e.path(), _root.HostPath(name));
        }
        std::string log, error;
        devroot::BuildDatabases(VELMORA_DATABASE_ASSETS, log, error);
        _systemSettings.Init();
        _systemSettings.SetFirstBootFlag(false);
        PlatformDevice_Reset();
    }
    ~Device() { PlatformDevice_Reset(); }

private:
    testsupport::TempDeviceRoot _root;
};

// The window goes while a helper moves the manual clock on (the workers'
// own waits run on it).
void EndConsole(std::unique_ptr<CConsoleWnd>& console) {
    std::atomic<bool> ended{false};
    std::thread clock([&ended] {
        while (!ended) {
            PlatformClock_Advance(50);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    console.reset();
    ended = true;
    clock.join();
    Drain();
}

// Back buffer, image pack, one full-screen blit of the home background; the
// median of a few.
double FloorSeconds() {
    benchconsole::Samples floors;
    for (int i = 0; i < benchsmoke::Size(5, 1); ++i) {
        auto start = Clock::now();
        CreateBackBuffer(kWidth, kHeight);
        // The fault: an image pack that is not there, so that nothing is drawn.
        g_imageModule = LoadLibraryW(benchratio::FloorFault() ? L"MissingImages.dll" : L"VelmoraImages.dll");
        CImage* background = g_imageModule ? GetImage(g_imageModule, kHomeBackground) : nullptr;
        if (background) {
            background->Draw(g_backBuffer->GetHdc(), 0, 0, false);
            HDC screen = GetDC(nullptr);
            BitBlt(screen, 0, 0, kWidth, kHeight, g_backBuffer->GetHdc(), 0, 0, SRCCOPY);
            ReleaseDC(nullptr, screen);
            benchconsole::AddSince(floors, start);
        }
        FreeImageCache();
        FreeBackBuffer();
        if (g_imageModule) FreeLibrary(g_imageModule);
        g_imageModule = nullptr;
        if (!background) return 0;  // the floor did not run
    }
    return floors.Median();
}

void BM_ConsoleBoot(benchmark::State& state) {
    Device device;
    benchconsole::Samples boots;
    for (auto _ : state) {
        auto start = Clock::now();
        auto console = std::make_unique<CConsoleWnd>();
        if (!benchratio::SubjectFault()) console->CreateScreens();
        Drain();
        benchconsole::AddSince(boots, start);
        const bool home = console->CurrentPage() != nullptr;
        state.PauseTiming();
        EndConsole(console);
        state.ResumeTiming();
        if (!home) {
            state.SkipWithError("the console showed no page");
            return;
        }
    }
    const double boot = boots.Median();
    const double floor = FloorSeconds();
    state.counters["boot_ms"] = boot * 1000;
    state.counters["floor_ms"] = floor * 1000;
    benchratio::Report(state, "floor_ratio", boot, floor);
}
BENCHMARK(BM_ConsoleBoot)->Unit(benchmark::kMillisecond)->Iterations(benchsmoke::Iterations(5));

void BM_ConsolePageSwitch(benchmark::State& state) {
    Device device;
    auto console = std::make_unique<CConsoleWnd>();
    console->CreateScreens();
    Drain();
    CPageWnd* home = console->Page(kHomePage);
    CPageWnd* setup = console->Page(kProgramSetupPage);
    if (console->CurrentPage() != home) console->SwitchScreen(home, kModeHome);
    Drain();
    // Each page shown once before the timing starts: its picture decoded and
    // its fonts opened, as after the first visit on a device.
    console->SwitchScreen(setup, kModeMenu);
    Drain();
    console->SwitchScreen(home, kModeHome);
    Drain();
    const std::vector<BYTE> homePixels = benchconsole::ScreenPixels();
    benchconsole::Floor floor = benchconsole::SwitchFloor(state, (size_t)kWidth * kHeight * 3);
    benchconsole::Samples toSetup, toHome;
    const bool cold = benchconsole::ColdSwitch(state);
    auto emptyCaches = [&] {
        if (!cold) return;
        state.PauseTiming();
        benchconsole::EvictCaches();
        state.ResumeTiming();
    };
    auto switchTo = [&](CPageWnd* page, int mode) {
        if (!benchratio::SubjectFault()) console->SwitchScreen(page, mode);
        Drain();
    };
    for (auto _ : state) {
        emptyCaches();
        auto start = Clock::now();
        switchTo(setup, kModeMenu);
        benchconsole::AddSince(toSetup, start);
        bool switched = console->CurrentPage() == setup;
        state.PauseTiming();
        // The set-up page's pixels on the screen, once in each batch.
        if (floor.Next()) switched = switched && benchconsole::ScreenPixels() != homePixels;
        state.ResumeTiming();
        emptyCaches();
        auto middle = Clock::now();
        switchTo(home, kModeHome);
        benchconsole::AddSince(toHome, middle);
        switched = switched && console->CurrentPage() == home;
        if (!benchratio::Did(state, switched, "a switch did not bring its page up")) break;
    }
    const benchconsole::Samples& copies = floor.Finish();
    benchconsole::ReportSwitch(state, toSetup, copies, "to_setup");
    benchconsole::ReportSwitch(state, toHome, copies, "to_home");
    EndConsole(console);
}
VELMORA_SWITCH_BENCHMARK(BM_ConsolePageSwitch);

// A thread that posts one message to `target` each time it is asked, as a
// program's thread posts its data: `before` runs first (on that thread), and
// the moment of the post is kept.
class Poster {
public:
    Poster(HWND target, UINT message, WPARAM wParam, std::function<void()> before)
        : _target(target), _message(message), _wParam(wParam), _before(std::move(before)), _thread([this] { Run(); }) {}
    ~Poster() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _wake.notify_one();
        _thread.join();
    }
    void Post() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            ++_asked;
        }
        _wake.notify_one();
    }
    Clock::time_point Posted() {
        std::unique_lock<std::mutex> lock(_mutex);
        _done.wait(lock, [this] { return _posted == _asked; });
        return _at;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _stop || _posted < _asked; });
            if (_stop) return;
            lock.unlock();
            if (_before) _before();
            const Clock::time_point at = Clock::now();
            PostMessageW(_target, _message, _wParam, 0);
            lock.lock();
            _at = at;
            ++_posted;
            _done.notify_all();
        }
    }

    HWND _target;
    UINT _message;
    WPARAM _wParam;
    std::function<void()> _before;
    std::mutex _mutex;
    std::condition_variable _wake, _done;
    int _asked = 0, _posted = 0;
    bool _stop = false;
    Clock::time_point _at;
    std::thread _thread;
};

// Waits (the GUI thread asleep in GetMessageW) until `message` has come and
// been handled, then handles what it brought until every window has painted.
void HandleUntil(UINT message) {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageW(&msg);
        if (msg.message == message) break;
    }
    Drain();
}

constexpr UINT kFloorMessage = WM_APP + 7;
constexpr int kTileWidth = 230;
constexpr int kTileHeight = 150;

// PostMessageW from another thread until the GUI thread has it, then one
// tile blitted from a surface of its own to the screen; each timed.
benchconsole::Samples ReadoutFloorSamples(HWND window) {
    Poster poster(window, kFloorMessage, 0, nullptr);
    CMemoryDC tile(kTileWidth, kTileHeight);
    HDC screen = GetDC(nullptr);
    benchconsole::Samples floors;
    for (int i = 0; i < benchsmoke::Size(200, 3); ++i) {
        poster.Post();
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0 && msg.message != kFloorMessage) DispatchMessageW(&msg);
        BitBlt(screen, 400, 300, kTileWidth, kTileHeight, tile.GetHdc(), 0, 0, SRCCOPY);
        benchconsole::AddSince(floors, poster.Posted());
    }
    ReleaseDC(nullptr, screen);
    return floors;
}

void BM_ReadoutLatency(benchmark::State& state) {
    Device device;
    auto console = std::make_unique<CConsoleWnd>();
    console->CreateScreens();
    Drain();
    // A manual workout through the main window; the countdown is run by hand
    // and the program's start left out: the bench's thread is the program.
    WorkoutSettings settings;
    settings._programNumber = 1;
    ::SendMessageW(console->m_hWnd, WM_WORKOUT_BEGIN, reinterpret_cast<WPARAM>(&settings), 0);
    for (int step = 0; step < kCountdownSteps; ++step) console->WorkoutScreen()->OnTimer(TIMER_COUNTDOWN);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_WORKOUT_START_PROGRAM, WM_WORKOUT_START_PROGRAM, PM_REMOVE)) {
    }
    Drain();
    if (console->CurrentPage() != console->Page(kWorkoutPage)) {
        state.SkipWithError("the workout page did not come up");
        EndConsole(console);
        return;
    }
    CWorkout& record = IProgram::_activeWorkout;
    int second = 0;
    Poster program(console->m_hWnd, WM_PROGRAM_DATA, reinterpret_cast<WPARAM>(&record), [&record, &second] {
        CWorkoutLock lock;
        ++second;
        record._state = PROGRAM_STATE_WORKOUT;
        record._workoutTime = 1200;
        record._phaseTime = second;
        record._remainingTime = 1200 - second;
        record._totals._seconds = second;
        record._totals._miles = second * 0.002;
        record._totals._kilometers = second * 0.0032;
        record._totals._calories = second * 0.2;
        record._totals._heartRateFlag = true;
        record._totals._heartRate = 100 + second % 40;
    });
    benchconsole::Samples latencies;
    int unchanged = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto before = plat::ComposeScreen().pixels;
        state.ResumeTiming();
        program.Post();
        HandleUntil(WM_PROGRAM_DATA);
        benchconsole::AddSince(latencies, program.Posted());
        state.PauseTiming();
        if (plat::ComposeScreen().pixels == before) ++unchanged;
        state.ResumeTiming();
    }
    // Medians on both sides: the readout a person meets against the floor's.
    const double latency = latencies.Median();
    const double floor = ReadoutFloorSamples(console->m_hWnd).Median();
    state.counters["latency_ms"] = latency * 1000;
    state.counters["floor_ms"] = floor * 1000;
    benchratio::Report(state, "floor_ratio", latency, floor);
    if (unchanged > 0) state.SkipWithError("a post left the workout page's pixels as they were");
    EndConsole(console);
}
BENCHMARK(BM_ReadoutLatency)->Unit(benchmark::kMillisecond);

// ---- the programs ----

// The console's device root: laid out by the install step, set up, with the
// simulator process (the display's link to it carries the snapshot request).
class ProgramDevice {
public:
    ProgramDevice() : _device(true, e2e::Console::Real) {
        _device.SetConfig("FirstBoot", 0);
        _device.StartSimulator();
        _pictures = _device.Host("../pictures");
        std::filesystem::create_directories(_pictures);
    }
    e2e::Device& Device() { return _device; }
    std::string Picture(const std::string& program) const { return _pictures + "/" + program + ".png"; }

    // Starts `program` and waits until its display has presented its first
    // idle picture; the seconds that took, or a negative number.
    double StartAndWaitPresented(const std::string& program, pid_t* pid) {
        CSimClient client;
        const auto start = Clock::now();
        *pid = _device.Start(program, {}, {"VELMORA_SCREEN=1368x768"});
        if (*pid <= 0) return -1;
        const auto limit = start + std::chrono::seconds(30);
        std::string reply;
        while (Clock::now() < limit) {
            if (!client.IsConnected() && !client.Connect(PlatformDevice_SocketPath())) return -1;
            if (client.Send("screen snapshot " + _pictures, reply, 10000) && reply.rfind("ok", 0) == 0)
                return std::chrono::duration<double>(Clock::now() - start).count();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return -1;
    }

    // SIGTERM, as the device runner ends a program; SIGKILL after 10 s.
    static void End(pid_t pid) {
        if (pid <= 0) return;  // none started (kill(-1) would reach every process)
        kill(pid, SIGTERM);
        for (int i = 0; i < 1000; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }

    // What a snapshot costs the running program, its answer included: the
    // fastest of three requests' round trips, each made while it is idle.
    double SnapshotSeconds() {
        CSimClient client;
        if (!client.Connect(PlatformDevice_SocketPath())) return -1;
        double best = -1;
        for (int i = 0; i < 3; ++i) {
            std::string reply;
            const auto start = Clock::now();
            if (!client.Send("screen snapshot " + _pictures, reply, 10000) || reply.rfind("ok", 0) != 0) return -1;
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (best < 0 || seconds < best) best = seconds;
        }
        return best;
    }

    // True when the picture a program answered with at its first idle point
    // is the one it shows a moment later (its first page, not a screen
    // still being built).
    bool PictureSettled(const std::string& program) {
        plat::PngImage first, settled;
        if (!plat::ReadPng(Picture(program), &first)) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        CSimClient client;
        std::string reply;
        return client.Connect(PlatformDevice_SocketPath()) &&
               client.Send("screen snapshot " + _pictures, reply, 10000) && reply.rfind("ok", 0) == 0 &&
               plat::ReadPng(Picture(program), &settled) && settled.pixels == first.pixels;
    }

private:
    e2e::Device _device;
    std::string _pictures;
};

// "VmRSS" or "VmHWM" of a process, in MiB.
double StatusMiB(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024.0;
    return -1;
}

const std::string kFloorProgram = VELMORA_BENCH_FLOOR;

// The console and the floor program; with VELMORA_BENCH_FAULT, one of them a
// program that is not there.
std::string ConsoleProgram(ProgramDevice& device) {
    return device.Device().Host(benchratio::SubjectFault() ? "Nand Flash/Missing.exe" : "Nand Flash/RQ773.exe");
}
std::string FloorProgram() { return benchratio::FloorFault() ? kFloorProgram + ".missing" : kFloorProgram; }

void BM_ProgramBoot(benchmark::State& state) {
    ProgramDevice device;
    const std::string console = ConsoleProgram(device);
    // Each start until the answer to the snapshot request, less what the
    // snapshot costs in that program (measured there once it is idle).
    benchconsole::Samples boots, floors, snapshots, floorSnapshots;
    for (auto _ : state) {
        pid_t pid = -1;
        const double seconds = device.StartAndWaitPresented(console, &pid);
        if (seconds < 0) {
            ProgramDevice::End(pid);
            state.SkipWithError("the console did not present its home page");
            break;
        }
        state.PauseTiming();
        const bool settled = device.PictureSettled("RQ773");
        const double snapshot = device.SnapshotSeconds();
        ProgramDevice::End(pid);
        if (!settled || snapshot < 0) {
            state.SkipWithError(settled ? "the console did not answer a snapshot request once started"
                                        : "the console's first picture was not its home page");
            break;
        }
        const double floor = device.StartAndWaitPresented(FloorProgram(), &pid);
        const double floorSnapshot = floor < 0 ? -1 : device.SnapshotSeconds();
        ProgramDevice::End(pid);
        if (floor < 0 || floorSnapshot < 0) {
            state.SkipWithError("the floor program did not present its picture");
            break;
        }
        boots.Add(seconds - snapshot);
        snapshots.Add(snapshot);
        floors.Add(floor - floorSnapshot);
        floorSnapshots.Add(floorSnapshot);
        state.ResumeTiming();
    }
    state.counters["boot_ms"] = boots.Median() * 1000;
    state.counters["floor_ms"] = floors.Median() * 1000;
    state.counters["snapshot_ms"] = snapshots.Median() * 1000;
    state.counters["floor_snapshot_ms"] = floorSnapshots.Median() * 1000;
    benchratio::Report(state, "floor_ratio", boots.Median(), floors.Median());
}
BENCHMARK(BM_ProgramBoot)->Unit(benchmark::kMillisecond)->Iterations(benchsmoke::Iterations(5))->UseRealTime();

void BM_ProgramMemory(benchmark::State& state) {
    ProgramDevice device;
    const std::string console = ConsoleProgram(device);
    for (auto _ : state) {
        pid_t pid = -1, floorPid = -1;
        const bool started = device.StartAndWaitPresented(console, &pid) >= 0;
        const double rss = started ? StatusMiB(pid, "VmRSS") : -1, hwm = started ? StatusMiB(pid, "VmHWM") : -1;
        ProgramDevice::End(pid);
        if (!started) {
            state.SkipWithError("the console did not present its home page");
            break;
        }
        const bool floorStarted = device.StartAndWaitPresented(FloorProgram(), &floorPid) >= 0;
        const double floorRss = floorStarted ? StatusMiB(floorPid, "VmRSS") : -1;
        const double floorHwm = floorStarted ? StatusMiB(floorPid, "VmHWM") : -1;
        ProgramDevice::End(floorPid);
        if (!floorStarted) {
            state.SkipWithError("the floor program did not present its picture");
            break;
        }
        state.counters["rss_mb"] = rss;
        state.counters["hwm_mb"] = hwm;
        state.counters["floor_rss_mb"] = floorRss;
        state.counters["floor_hwm_mb"] = floorHwm;
        benchratio::Report(state, "rss_ratio", rss, floorRss);
    }
}
BENCHMARK(BM_ProgramMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
