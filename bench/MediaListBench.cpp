// Media lists: a 5,000-entry USB list from the first WM_MEDIA_LIST_ITEM
// posted to the main window until the pane's first screen is painted (the
// entries' heap copies through main window, page, window and pane), and one
// drag step of the list (a 40-pixel move to the repainted pane), each against
// a copy of the pane's pixels timed in batches between the iterations
// (benchconsole::Floor; the counter "memcpy_ratio", the median against the
// median; the target for the drag step is at most 4). The pane's canvas
// bytes are reported beside them. A list that did not hold every entry or a
// drag step that did not scroll fails the benchmark; VELMORA_BENCH_FAULT=
// subject sends no list and moves no finger, floor copies no bytes.
#include "BenchConsole.h"
#include "BenchRatio.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "playback/MediaListEntry.h"
#include "screens/workout/media/MediaPane.h"
#include "screens/workout/media/UsbMediaScreen.h"

#include <memory>

namespace {

using benchconsole::Clock;
using benchconsole::Drain;

constexpr int kWidth = 1368;
constexpr int kHeight = 768;
constexpr int kEntries = 5000;

// A window that passes what reaches it on to another, the list entries with
// their heap copies: the main window and the page of the console.
class Relay : public CWnd {
public:
    HWND next = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message < WM_USER) return CWnd::WindowProc(message, wParam, lParam);
        if (message == WM_MEDIA_LIST_ITEM) ForwardListEntry(next, wParam, lParam);
        else if (next && message != WM_MEDIA_SET_VIDEO_RECT && message != WM_PROGRAM_SET_VIDEO_RECT)
            ::PostMessageW(next, message, wParam, lParam);
        return 0;
    }
};

// The console as the main window sets it up, with the USB window shown on a
// page and connected.
class Console : public benchconsole::Console {
public:
    Console() : benchconsole::Console(kWidth, kHeight) {
        main.CreateEx(0, nullptr, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr);
        page.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
        const RECT at = g_layoutMetrics->workout.usbMediaWindowRect;
        window = std::make_unique<CUsbMediaScreen>();
        window->CreatePanel(&page, at.left, at.top, at.right, at.bottom);
        window->ShowAt(at.left, at.top, at.right, at.bottom, 579);
        main.next = page.m_hWnd;
        page.next = window->m_hWnd;
        ::PostMessageW(main.m_hWnd, WM_MEDIA_CONNECTION, MEDIA_CONNECTED, 100);
        Drain();
    }
    ~Console() {
        window.reset();
        page.DestroyWindow();
        main.DestroyWindow();
    }
    // The list as the controller's worker sends it to the main window.
    void SendList() {
        ::PostMessageW(main.m_hWnd, WM_MEDIA_LIST_BEGIN, kEntries, 0);
        for (int i = 0; i < kEntries; ++i)
            PostListEntry(main.m_hWnd, MediaListEntry{L"Song number " + std::to_wstring(i), i, MEDIA_ENTRY_TRACK, 185 + i % 400},
                          kEntries);
    }
    CMediaPane& Pane() { return window->Pane(); }
    // The pane's pixels as the screen's surfaces hold them.
    size_t PaneBytes() {
        BITMAP bitmap{};
        GetObjectW(g_backBuffer->GetBitmap(), sizeof bitmap, &bitmap);
        return (size_t)Pane().GetWidth() * (size_t)Pane().GetHeight() * (size_t)(bitmap.bmBitsPixel / 8);
    }

    Relay main, page;
    std::unique_ptr<CUsbMediaScreen> window;
};

void BM_ListArrival(benchmark::State& state) {
    Console console;
    benchconsole::Floor floor = benchconsole::FrameCopyFloor(console.PaneBytes(), false);
    benchconsole::Samples arrivals;
    for (auto _ : state) {
        auto start = Clock::now();
        if (!benchratio::SubjectFault()) console.SendList();
        Drain();
        benchconsole::AddSince(arrivals, start);
        const bool listed = console.Pane().List().GetEntries().size() == (size_t)kEntries;
        state.PauseTiming();
        floor.Next();
        state.ResumeTiming();
        if (!benchratio::Did(state, listed, "the list did not hold every entry sent")) break;
    }
    benchconsole::ReportMedians(state, arrivals, floor.Finish(), "arrival", "memcpy");
    state.counters["canvas_bytes"] = (double)console.Pane().List().GetCanvas().Bytes();
}
BENCHMARK(BM_ListArrival)->Unit(benchmark::kMillisecond);

// One 40-pixel move of a finger dragging the list up, to the repainted pane:
// each step brings one row in that no paint has drawn yet.
void BM_DragStep(benchmark::State& state) {
    Console console;
    console.SendList();
    Drain();
    CMediaPane& pane = console.Pane();
    const int bottom = pane.GetHeight() - 20;
    int y = 0;  // the first step starts the drag
    benchconsole::Floor floor = benchconsole::FrameCopyFloor(console.PaneBytes(), false);
    benchconsole::Samples steps;
    for (auto _ : state) {
        state.PauseTiming();
        if (y < 20) {
            pane.OnLButtonUp(0, CPoint(100, y));
            if (pane.List().GetScroll() > (kEntries - 20) * kMediaRowPitch) console.SendList();
            Drain();
            y = bottom;
            pane.OnLButtonDown(0, CPoint(100, y));
            pane.OnMouseMove(0, CPoint(100, y - 100));  // a drag from here on
            y -= 100;
            Drain();
        }
        const int scroll = pane.List().GetScroll();
        state.ResumeTiming();
        auto start = Clock::now();
        y -= kMediaRowPitch;
        if (!benchratio::SubjectFault()) ::PostMessageW(pane.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, y));
        Drain();
        benchconsole::AddSince(steps, start);
        const bool scrolled = pane.List().GetScroll() != scroll;
        state.PauseTiming();
        floor.Next();
        state.ResumeTiming();
        if (!benchratio::Did(state, scrolled, "a drag step did not scroll the list")) break;
    }
    benchconsole::ReportMedians(state, steps, floor.Finish(), "step", "memcpy");
    state.counters["canvas_bytes"] = (double)pane.List().GetCanvas().Bytes();
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

}  // namespace
