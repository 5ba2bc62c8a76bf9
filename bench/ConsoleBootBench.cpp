// The console's start: the main window built (probe, settings, resources,
// window, splash, texts, workers started), its thirteen pages made and the
// first page on the screen, headless with the in-process simulator. Against
// the floor of the same run: the back buffer made, the image pack loaded and
// image 102 drawn once over the whole screen (counter "floor_ratio"). The
// goal is under 0.5 s, which is also the margin on the update manager's 30-s
// wait for the console's window.
#include "ConsoleWnd.h"
#include "DatabaseBuilder.h"
#include "gui/internal/Screen.h"
#include "TestSupport.h"
#include "core/Process.h"
#include "core/TestClock.h"
#include "device/Simulator.h"
#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "settings/SystemSettings.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1368;
constexpr int kHeight = 768;
constexpr int kHomeBackground = 102;

void Drain() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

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

// Back buffer, image pack, one full-screen blit of the home background.
double FloorSeconds() {
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        auto start = Clock::now();
        CreateBackBuffer(kWidth, kHeight);
        g_imageModule = LoadLibraryW(L"VelmoraImages.dll");
        GetImage(g_imageModule, kHomeBackground)->Draw(g_backBuffer->GetHdc(), 0, 0, false);
        HDC screen = GetDC(nullptr);
        BitBlt(screen, 0, 0, kWidth, kHeight, g_backBuffer->GetHdc(), 0, 0, SRCCOPY);
        ReleaseDC(nullptr, screen);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        FreeImageCache();
        FreeBackBuffer();
        FreeLibrary(g_imageModule);
        g_imageModule = nullptr;
    }
    return best;
}

void BM_ConsoleBoot(benchmark::State& state) {
    Device device;
    double total = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto console = std::make_unique<CConsoleWnd>();
        console->CreateScreens();
        Drain();
        total += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        EndConsole(console);
        state.ResumeTiming();
    }
    const double boot = total / (double)state.iterations();
    const double floor = FloorSeconds();
    state.counters["boot_ms"] = boot * 1000;
    state.counters["floor_ms"] = floor * 1000;
    state.counters["floor_ratio"] = boot / floor;
}
BENCHMARK(BM_ConsoleBoot)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
