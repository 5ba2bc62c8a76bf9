// Pages: the first full paint of a page of 24 image buttons over a
// background image, from showing it to the last button on the screen; one
// frame of the message popup's zoom, a whole play's time over its seven
// frames (the first composed and copied whole; then the capture put back
// where the box was, the box stretched into its frame with the key colour,
// what changed copied to the popup's window); the switch from one menu page to another (Hide, Show
// taking the 24 shared buttons and four value fields, the first full paint)
// and the building of the first menu page with its paint. Each against one
// memcpy of the 1368 x 768 x 3 frame in the same run (the counter
// "memcpy_ratio", against the fastest copy; the menu switch's
// "switch_ratio", the median switch against the median copy, and
// "switch_fastest_ratio", as ReportSwitch gives them; the target of the page
// paint, the zoom frame and the menu switch is at most 4). The home page: its first full paint, and the screen
// lock's darkening (the screen captured, scaled by 0.4 and copied back);
// the target of both is at most 4. The darkening is summed up by its median
// against the median copy of the frame.
#include "BenchConsole.h"
#include "BenchRatio.h"
#include "app/HomeScreen.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/popups/PopupZoom.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/ImageButton.h"
#include "foundation/controls/windows/PageWnd.h"

#include <memory>
#include <vector>

namespace {

using benchconsole::Clock;
using benchconsole::Drain;

constexpr int kWidth = 1368;
constexpr int kHeight = 768;
constexpr int kMenuBackground = 104;
constexpr size_t kFrameBytes = (size_t)kWidth * kHeight * 3;

void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<BYTE> from(kFrameBytes, 0x5A), to(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kFrameBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kFrameBytes);
}
BENCHMARK(BM_FrameMemcpy);

double FrameMemcpySeconds() { return benchconsole::MemcpySeconds(kFrameBytes); }

// The console with a full-screen main window.
class Console : public benchconsole::Console {
public:
    Console() : benchconsole::Console(kWidth, kHeight) {
        _main.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        Drain();
    }
    ~Console() { _main.DestroyWindow(); }
    CWnd* Main() { return &_main; }

private:
    CWnd _main;
};

// Each iteration shows the hidden page and runs the loop until every window
// has painted; hiding it again is not timed.
void TimeFirstPaints(benchmark::State& state, CPageWnd& page) {
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        page.Hide();
        Drain();
        state.ResumeTiming();
        auto start = Clock::now();
        page.Show();
        Drain();
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    benchratio::Report(state, "memcpy_ratio", total / (double)state.iterations(), FrameMemcpySeconds());
}

// Twelve program tiles and twelve choice buttons with captions inside, on the
// menu pages' background; each iteration shows the hidden page and runs the
// loop until every window has painted.
void BM_PageFirstPaint(benchmark::State& state) {
    Console console;
    auto page = std::make_unique<CPageWnd>(console.Main());
    page->SetBackgroundImage(GetImage(g_imageModule, kMenuBackground));
    std::vector<std::unique_ptr<CImageButton>> buttons;
    const int tiles[6][2] = {{482, 506}, {481, 503}, {480, 493}, {479, 496}, {478, 504}, {477, 505}};
    const int captions[6] = {87, 14, 463, 17, 18, 180};
    for (int i = 0; i < 24; ++i) {
        auto button = std::make_unique<CImageButton>();
        const int column = i % 6, row = i / 6;
        if (row % 2 == 0) {
            button->Create(page.get(), g_imageModule, tiles[column][0], tiles[column][1], 40 + 220 * column,
                           30 + 190 * row, i);
        } else {
            button->Create(page.get(), g_imageModule, 536, 537, 20 + 220 * column, 60 + 190 * row, i);
            button->CreateCaption((UINT)captions[column], TextStyle(4), 5, 0, 0);
        }
        page->AddButton(button.get());
        button->Show();
        buttons.push_back(std::move(button));
    }
    TimeFirstPaints(state, *page);
    buttons.clear();
    page.reset();
}
BENCHMARK(BM_PageFirstPaint)->Unit(benchmark::kMillisecond);

// The message popup's zoom over a page of the menu background: each
// iteration plays the seven frames of an opening from the bottom left onto
// the shown popup's window (the display's hand-over is not timed: there is
// none headless), and a frame is counted as a seventh of it.
void BM_MessagePopupZoomFrame(benchmark::State& state) {
    Console console;
    auto page = std::make_unique<CPageWnd>(console.Main());
    page->SetBackgroundImage(GetImage(g_imageModule, kMenuBackground));
    page->Show();
    Drain();
    CMessagePopup& popup = *g_pageShared._messagePopup;
    popup.ShowIds(5, 93, true, false);
    Drain();
    CImage* boxImage = GetImage(g_imageModule, kPopupBoxImage);
    CMemoryDC box;
    box.CreateForScreen(boxImage->GetWidth(), boxImage->GetHeight());
    boxImage->Draw(box.GetHdc(), 0, 0, false);
    const auto frames =
        PopupZoomFrames(POINT{100, 700}, popup.GetBoxRect(), kMessagePopupStep, kMessagePopupZoom, +1);
    HDC window = ::GetDC(popup.m_hWnd);
    double total = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        CPopupZoomPlay play(window, kWidth, kHeight, box);
        for (const RECT& frame : frames) play.DrawFrame(frame);
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    ::ReleaseDC(popup.m_hWnd, window);
    benchratio::Report(state, "memcpy_ratio", total / (double)(state.iterations() * frames.size()),
                       FrameMemcpySeconds());
    page.reset();
}
BENCHMARK(BM_MessagePopupZoomFrame)->Unit(benchmark::kMillisecond);

// A menu page that shows four value fields, as the program set-up pages do.
class FieldsPage : public CMenuScreen {
public:
    using CMenuScreen::CMenuScreen;
    void Show() override {
        CMenuScreen::Show();
        SetValueRow(3, 4);
        AttachSharedControls();
    }
};

// Each iteration hides the page that shows and shows the other one until
// every window has painted.
void BM_MenuPageSwitch(benchmark::State& state) {
    Console console;
    auto first = std::make_unique<FieldsPage>(console.Main());
    auto second = std::make_unique<FieldsPage>(console.Main());
    first->Show();
    Drain();
    FieldsPage* pages[2] = {first.get(), second.get()};
    int shown = 0;
    benchconsole::Samples switches;
    for (auto _ : state) {
        if (benchconsole::ColdSwitch(state)) {
            state.PauseTiming();
            benchconsole::EvictCaches();
            state.ResumeTiming();
        }
        auto start = Clock::now();
        pages[shown]->Hide();
        shown = 1 - shown;
        pages[shown]->Show();
        Drain();
        benchconsole::AddSince(switches, start);
    }
    benchconsole::ReportSwitch(state, switches, benchconsole::SwitchFloor(state, kFrameBytes), "switch");
    second.reset();
    first.reset();
}
VELMORA_SWITCH_BENCHMARK(BM_MenuPageSwitch);

// Each iteration builds the first menu page (and so every shared control),
// shows it and paints it; the page goes untimed.
void BM_MenuPageBuild(benchmark::State& state) {
    Console console;
    // The page base's shared objects stay, as the main window's other pages
    // keep them.
    auto keeper = std::make_unique<CPageWnd>(console.Main());
    double total = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto page = std::make_unique<CMenuScreen>(console.Main());
        page->Show();
        Drain();
        total += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        page.reset();
        Drain();
        state.ResumeTiming();
    }
    benchratio::Report(state, "memcpy_ratio", total / (double)state.iterations(), FrameMemcpySeconds());
    keeper.reset();
}
BENCHMARK(BM_MenuPageBuild)->Unit(benchmark::kMillisecond);

// The home page (the console's first), shown from hidden until every window
// has painted.
void BM_HomeFirstPaint(benchmark::State& state) {
    Console console;
    auto page = std::make_unique<CHomeScreen>(console.Main());
    TimeFirstPaints(state, *page);
    page.reset();
}
BENCHMARK(BM_HomeFirstPaint)->Unit(benchmark::kMillisecond);

// Each iteration presses the lock on the shown page until the darkened
// screen and the lock button have painted; unlocking is not timed.
void BM_HomeLockDarkening(benchmark::State& state) {
    Console console;
    auto page = std::make_unique<CHomeScreen>(console.Main());
    page->Show();
    Drain();
    CImageButton& lock = page->Button(kHomeLock);
    auto press = [&] {
        page->SendMessage(WM_BUTTON_CLICK, (WPARAM)&lock, kHomeLock);
        page->OnHomeTimer(TIMER_LOCK_DEBOUNCE);  // the debounce is not what is measured
        Drain();
    };
    benchconsole::Samples darkenings;
    for (auto _ : state) {
        auto start = Clock::now();
        press();
        benchconsole::AddSince(darkenings, start);
        state.PauseTiming();
        press();
        state.ResumeTiming();
    }
    // Like for like: the median darkening against the median copy of a frame
    // between two frames (the screen and the capture) in the cache.
    const benchconsole::Samples copies = benchconsole::MemcpySamples(kFrameBytes, false, benchsmoke::Size(101, 3));
    state.counters["darkening_ms"] = darkenings.Median() * 1000;
    state.counters["memcpy_ms"] = copies.Median() * 1000;
    benchratio::Report(state, "memcpy_ratio", darkenings.Median(), copies.Median());
    page.reset();
}
BENCHMARK(BM_HomeLockDarkening)->Unit(benchmark::kMillisecond);

}  // namespace
