// The first-boot page: switching from its machine step to its Wi-Fi step
// with 20 networks in range (the step shown, the networks listed from a
// fresh scan of the radio, the rows filled and the first full paint), against
// a copy of the 1368 x 768 x 3 frame timed in batches between the switches
// (the counter "memcpy_ratio", the median against the median); and the
// switch from another page to the first-boot page (its language step shown
// and fully painted), against the same copy summed up as the switches are
// ("switch_ratio", see ReportSwitch; goal at most 4). A Next that did not
// bring up the Wi-Fi step with its list's first row filled fails the
// benchmark.
#include "BenchConsole.h"
#include "BenchRatio.h"
#include "KVTWifiInterface.h"
#include "StandInWifi.h"
#include "foundation/controls/wifi/WifiInterfaceGlobal.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "net/Radio.h"
#include "screens/service/FirstBootSetupScreen.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

using benchconsole::Clock;
using benchconsole::Drain;

constexpr int kWidth = 1368;
constexpr int kHeight = 768;
constexpr size_t kFrameBytes = (size_t)kWidth * kHeight * 3;
constexpr int kNetworks = 20;

void BM_FirstBootWifiStep(benchmark::State& state) {
    benchconsole::Console console(kWidth, kHeight);
    PlatformNet_RadioControl("clear");
    PlatformNet_RadioControl("adapter on");
    for (int i = 0; i < kNetworks; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "add Network-%02d rssi=%d%s", i, -45 - 2 * i,
                      i % 3 ? " security=wpa2 pass=12345678" : "");
        PlatformNet_RadioControl(line);
    }
    // A client that is never started: it finds the adapter and scans the
    // radio when asked, as a running one does.
    wifitest::StandInWifi client;
    client.FindAdapter();
    client.SetState(KVTWifiInterface::WIFI_ADAPTER_FOUND);
    g_wifiInterface = &client;
    CWnd main;
    main.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
    auto page = std::make_unique<CFirstBootSetupScreen>(&main);
    page->Show();
    // The language step, the machine step, the Wi-Fi step: each iteration
    // goes back to the machine step and on again.
    page->SendMessage(WM_BUTTON_CLICK, 0, FIRST_BOOT_NEXT);
    page->SendMessage(WM_BUTTON_CLICK, 0, FIRST_BOOT_NEXT);
    Drain();
    benchconsole::Floor floor = benchconsole::FrameCopyFloor(kFrameBytes, false);
    benchconsole::Samples steps;
    for (auto _ : state) {
        state.PauseTiming();
        page->SendMessage(WM_BUTTON_CLICK, 0, FIRST_BOOT_BACK);
        Drain();
        state.ResumeTiming();
        auto start = Clock::now();
        if (!benchratio::SubjectFault()) page->SendMessage(WM_BUTTON_CLICK, 0, FIRST_BOOT_NEXT);
        Drain();
        benchconsole::AddSince(steps, start);
        const bool listed = page->GetStep() == FIRST_BOOT_WIFI && page->NetworkList().IsRowUsed(0);
        state.PauseTiming();
        floor.Next();
        state.ResumeTiming();
        if (!benchratio::Did(state, listed, "Next did not list the networks on the Wi-Fi step")) break;
    }
    benchconsole::ReportMedians(state, steps, floor.Finish(), "step", "memcpy");
    page.reset();
    main.DestroyWindow();
    g_wifiInterface = nullptr;
}
BENCHMARK(BM_FirstBootWifiStep)->Unit(benchmark::kMillisecond);

void BM_SwitchToFirstBootPage(benchmark::State& state) {
    benchconsole::Console console(kWidth, kHeight);
    CWnd main;
    main.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
    auto page = std::make_unique<CFirstBootSetupScreen>(&main);
    Drain();
    benchconsole::TimeSwitchToPage(
        state, &main, kWidth, kHeight, [&] { page->Show(); }, [&] { page->Hide(); });
    page.reset();
    main.DestroyWindow();
}
VELMORA_SWITCH_BENCHMARK(BM_SwitchToFirstBootPage);

}  // namespace
