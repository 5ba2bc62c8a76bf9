// The window system: a posted message's round trip through a GUI thread's
// loop (with and without a tree of windows that need no paint), and hit
// testing on a tree of 500 windows.
#include "LayerThread.h"
#include "TestSupport.h"
#include "core/Sync.h"
#include "core/Time.h"
#include "gui/Windows.h"
#include "gui/internal/Input.h"
#include "gui/internal/Screen.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr UINT kPing = WM_USER + 1;
constexpr UINT kPong = WM_USER + 2;

LRESULT CALLBACK EchoProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPing) {
        PostThreadMessageW((DWORD)wParam, kPong, 0, 0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

const wchar_t* RegisterBenchClass() {
    static const wchar_t* name = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = EchoProc;
        wc.lpszClassName = L"WindowsBench";
        RegisterClassW(&wc);
        return L"WindowsBench";
    }();
    return name;
}

HWND Make(HWND parent, int x, int y, int w, int h, DWORD style) {
    return CreateWindowExW(0, RegisterBenchClass(), L"", style | (parent ? WS_CHILD : 0), x, y, w, h, parent, nullptr,
                           nullptr, nullptr);
}

// A console-like tree: one full-screen main window, ten full-screen pages of
// which only the last made is shown, 49 buttons on each page: 501 windows.
HWND MakeTree(std::vector<HWND>& all) {
    HWND main = Make(nullptr, 0, 0, 1368, 768, WS_VISIBLE);
    all.push_back(main);
    for (int p = 0; p < 10; ++p) {
        HWND page = Make(main, 0, 0, 1368, 768, p == 9 ? WS_VISIBLE : 0);
        all.push_back(page);
        for (int b = 0; b < 49; ++b) all.push_back(Make(page, 20 + (b % 7) * 190, 20 + (b / 7) * 105, 170, 90, WS_VISIBLE));
    }
    return main;
}

// How long the bench thread waits for one answer: far more than a round
// trip takes on a loaded machine; an answer lost fails the run, not hangs it.
constexpr DWORD kAnswerWaitMs = 10000;

bool WaitForAnswer(MSG* msg) {
    const DWORD start = GetTickCount();
    while (!PeekMessageW(msg, nullptr, kPong, kPong, PM_REMOVE)) {
        const DWORD waited = GetTickCount() - start;
        if (waited >= kAnswerWaitMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kAnswerWaitMs - waited, QS_ALLINPUT);
    }
    return true;
}

void BM_PostRoundTripThroughGuiLoop(benchmark::State& state) {
    testsupport::TempDeviceRoot root;
    plat::ConfigureScreen(1368, 768);
    // This thread's queue, made before the window's thread can answer: a
    // post to a thread that has none yet fails and the answer is lost.
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND target = nullptr;
    DWORD guiThread = 0;
    HANDLE gui = testsupport::StartLayerThread(
        [&] {
            std::vector<HWND> tree;
            if (state.range(0)) MakeTree(tree);
            MSG msg;
            // Paint the tree once, so that only the round trip is left.
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            target = Make(nullptr, 0, 0, 10, 10, 0);
            SetEvent(ready);
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
            if (!tree.empty()) DestroyWindow(tree.front());
            DestroyWindow(target);
            return DWORD{0};
        },
        &guiThread);
    WaitForSingleObject(ready, INFINITE);
    DWORD self = GetCurrentThreadId();
    for (auto _ : state) {
        PostMessageW(target, kPing, self, 0);
        if (!WaitForAnswer(&msg)) {
            state.SkipWithError("the window's thread's answer did not come");
            break;
        }
    }
    PostThreadMessageW(guiThread, WM_QUIT, 0, 0);
    testsupport::JoinLayerThread(gui);
    CloseHandle(ready);
    state.counters["windows"] = (double)(state.range(0) ? 502 : 1);
}
BENCHMARK(BM_PostRoundTripThroughGuiLoop)->Arg(0)->Arg(1)->UseRealTime();

void BM_HitTest500Windows(benchmark::State& state) {
    testsupport::TempDeviceRoot root;
    plat::ConfigureScreen(1368, 768);
    std::vector<HWND> tree;
    MakeTree(tree);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> x(0, 1367), y(0, 767);
    std::vector<POINT> points(1024);
    for (POINT& p : points) p = POINT{x(random), y(random)};
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(plat::HitTestWindow(points[i++ & 1023]));
    DestroyWindow(tree.front());
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}
BENCHMARK(BM_HitTest500Windows);

// Hiding one full page of 49 buttons and showing another, then the paints
// that follow with default handling (validation only): the window system's
// own share of a page switch.
void BM_PageSwitch500Windows(benchmark::State& state) {
    testsupport::TempDeviceRoot root;
    plat::ConfigureScreen(1368, 768);
    std::vector<HWND> tree;
    MakeTree(tree);
    HWND pages[2] = {tree[1 + 8 * 50], tree[1 + 9 * 50]};
    MSG msg;
    int shown = 1;
    for (auto _ : state) {
        ShowWindow(pages[shown], SW_HIDE);
        shown ^= 1;
        ShowWindow(pages[shown], SW_SHOW);
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    DestroyWindow(tree.front());
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}
BENCHMARK(BM_PageSwitch500Windows);

}  // namespace
