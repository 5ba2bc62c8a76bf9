// Pages: the first full paint of a page of 24 image buttons over a
// background image, from showing it to the last button on the screen; one
// frame of the message popup's zoom, a whole play's time over its seven
// frames (the first composed and copied whole; then the capture put back
// where the box was, the box stretched into its frame with the key colour,
// what changed copied to the popup's window); the switch from one menu page
// to another (Hide, Show taking the 24 shared buttons and four value fields,
// the first full paint) and the building of the first menu page with its
// paint; the home page's first full paint, and the screen lock's darkening
// (the screen captured, scaled by 0.4 and copied back).
//
// Each against a floor timed in batches between its iterations
// (benchconsole::Floor), the median against the median: the paints and the
// menu page's building against a copy of the 1368 x 768 x 3 frame (the
// counter "memcpy_ratio"; the menu switch's "switch_ratio" and
// "switch_fastest_ratio", as ReportSwitch gives them); a frame of the zoom
// against copies of the areas each frame draws (the whole screen twice at
// the first frame; then the box's last place, its new place and what
// changed: "area_ratio"); the darkening against the work it does, two
// copies of the frame and its bytes scaled (ScalePixels), in bands of rows
// ("work_ratio"). The target of the page paint, the zoom frame, the menu
// switch, the home page's paint and the darkening is at most 4. Each checks
// that what it measures changed the screen (the page's pixels, the zoom's,
// the darkened screen) and that its floor copied.
#include "BenchConsole.h"
#include "BenchRatio.h"
#include "app/HomeScreen.h"
#include "foundation/controls/menu/MenuScreen.h"
#include "foundation/controls/popups/MessagePopup.h"
#include "foundation/controls/popups/PopupZoom.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/controls/windows/ImageButton.h"
#include "foundation/controls/windows/PageWnd.h"

#include <algorithm>
#include <array>
#include <functional>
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
// has painted; hiding it again is not timed. Fails when the page's paint left
// the screen as it was while hidden.
void TimeFirstPaints(benchmark::State& state, CPageWnd& page) {
    page.Hide();
    Drain();
    const std::vector<BYTE> hidden = benchconsole::ScreenPixels();
    benchconsole::Floor floor = benchconsole::FrameCopyFloor(kFrameBytes, false);
    benchconsole::Samples paints;
    for (auto _ : state) {
        state.PauseTiming();
        page.Hide();
        Drain();
        state.ResumeTiming();
        auto start = Clock::now();
        if (!benchratio::SubjectFault()) page.Show();
        Drain();
        benchconsole::AddSince(paints, start);
        state.PauseTiming();
        const bool painted = !floor.Next() || benchconsole::ScreenPixels() != hidden;
        state.ResumeTiming();
        if (!benchratio::Did(state, painted, "a first paint left the screen as it was")) break;
    }
    benchconsole::ReportMedians(state, paints, floor.Finish(), "paint", "memcpy");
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

// Copies of rectangles between two frames of the screen's size, rows of
// kWidth x 3 bytes, as the zoom's surfaces are.
class AreaCopies {
public:
    AreaCopies() : _from(kFrameBytes, 0x5A), _to(kFrameBytes, 0) {}
    void Copy(const RECT& area) {
        RECT r;
        const RECT screen{0, 0, kWidth, kHeight};
        if (!IntersectRect(&r, &area, &screen)) return;
        const size_t row = (size_t)kWidth * 3, offset = (size_t)r.left * 3, bytes = (size_t)(r.right - r.left) * 3;
        for (LONG y = r.top; y < r.bottom; ++y)
            std::memcpy(_to.Data() + (size_t)y * row + offset, _from.Data() + (size_t)y * row + offset, bytes);
        benchmark::ClobberMemory();
    }
    // Whether the byte at the area's top left was copied since the last
    // look; it is cleared for the next.
    bool CopiedAt(const RECT& area) {
        BYTE& at = _to.Data()[(size_t)area.top * kWidth * 3 + (size_t)area.left * 3];
        const bool copied = at == 0x5A;
        at = 0;
        return copied;
    }

private:
    benchconsole::AlignedFrame _from, _to;
};

// The floor of a play of the zoom: the areas its frames draw, copied. The
// first frame composes the whole screen and copies it to the window (two
// copies of the frame); each later one puts the capture back at the box's
// last place, draws the box in its new place and copies the union of both
// to the window. A play that copied nothing at its last box counts 0.
template <size_t N>
std::function<double()> ZoomAreaFloor(const std::array<RECT, N>& frames) {
    auto copies = std::make_shared<AreaCopies>();
    return [copies, frames] {
        const RECT screen{0, 0, kWidth, kHeight};
        auto start = Clock::now();
        if (!benchratio::FloorFault()) {
            for (size_t i = 0; i < N; ++i) {
                if (i == 0) {
                    copies->Copy(screen);
                    copies->Copy(screen);
                    continue;
                }
                RECT both;
                UnionRect(&both, &frames[i - 1], &frames[i]);
                copies->Copy(frames[i - 1]);
                copies->Copy(frames[i]);
                copies->Copy(both);
            }
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return copies->CopiedAt(frames[N - 1]) ? seconds : 0.0;
    };
}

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
    RECT client;
    popup.GetClientRect(&client);
    benchconsole::Floor floor(ZoomAreaFloor(frames));
    benchconsole::Samples plays;
    bool check = true;
    for (auto _ : state) {
        std::vector<BYTE> blank;
        if (check) {
            state.PauseTiming();
            FillRect(window, &client, (HBRUSH)GetStockObject(BLACK_BRUSH));
            blank = benchconsole::ScreenPixels();
            state.ResumeTiming();
        }
        auto start = Clock::now();
        if (!benchratio::SubjectFault()) {
            CPopupZoomPlay play(window, kWidth, kHeight, box);
            for (const RECT& frame : frames) play.DrawFrame(frame);
        }
        benchconsole::AddSince(plays, start);
        state.PauseTiming();
        const bool drew = !check || benchconsole::ScreenPixels() != blank;
        check = floor.Next();
        state.ResumeTiming();
        if (!benchratio::Did(state, drew, "a play of the zoom left the popup's window as it was")) break;
    }
    ::ReleaseDC(popup.m_hWnd, window);
    // Per frame, on both sides.
    const double frameCount = (double)frames.size();
    const benchconsole::Samples& areas = floor.Finish();
    state.counters["frame_ms"] = plays.Median() / frameCount * 1000;
    state.counters["area_ms"] = areas.Median() / frameCount * 1000;
    benchratio::Report(state, "area_ratio", plays.Median(), areas.Median());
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
// every window has painted. Fails when the page to show is not on show, or
// the other still is.
void BM_MenuPageSwitch(benchmark::State& state) {
    Console console;
    auto first = std::make_unique<FieldsPage>(console.Main());
    auto second = std::make_unique<FieldsPage>(console.Main());
    first->Show();
    Drain();
    FieldsPage* pages[2] = {first.get(), second.get()};
    int shown = 0;
    benchconsole::Floor floor = benchconsole::SwitchFloor(state, kFrameBytes);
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
        if (!benchratio::SubjectFault()) pages[shown]->Show();
        Drain();
        benchconsole::AddSince(switches, start);
        const bool switched = pages[shown]->IsWindowVisible() && !pages[1 - shown]->IsWindowVisible();
        state.PauseTiming();
        floor.Next();
        state.ResumeTiming();
        if (!benchratio::Did(state, switched, "a switch did not bring the other page up")) break;
    }
    benchconsole::ReportSwitch(state, switches, floor.Finish(), "switch");
    second.reset();
    first.reset();
}
VELMORA_SWITCH_BENCHMARK(BM_MenuPageSwitch);

// Each iteration builds the first menu page (and so every shared control),
// shows it and paints it; the page goes untimed. Fails when the page is not
// on show.
void BM_MenuPageBuild(benchmark::State& state) {
    Console console;
    // The page base's shared objects stay, as the main window's other pages
    // keep them.
    auto keeper = std::make_unique<CPageWnd>(console.Main());
    benchconsole::Floor floor = benchconsole::FrameCopyFloor(kFrameBytes, false);
    benchconsole::Samples builds;
    for (auto _ : state) {
        auto start = Clock::now();
        auto page = std::make_unique<CMenuScreen>(console.Main());
        page->Show();
        Drain();
        benchconsole::AddSince(builds, start);
        const bool shown = page->IsWindowVisible();
        state.PauseTiming();
        page.reset();
        Drain();
        floor.Next();
        state.ResumeTiming();
        if (!benchratio::Did(state, shown, "the menu page built was not on show")) break;
    }
    benchconsole::ReportMedians(state, builds, floor.Finish(), "build", "memcpy");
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

// The lock's floor: the work the darkening does, without the window system
// around it. A frame of the screen is read into a capture a band of 64 rows
// at a time; each band is scaled by 0.4 there (ScalePixels, as the lock
// scales it) and copied back. A run that left the screen's first byte as it
// was counts 0.
class LockWork {
public:
    static constexpr int kBandRows = 64;
    static constexpr BYTE kBright = 200;
    LockWork() : _screen(kFrameBytes, kBright), _capture(kFrameBytes, 0) {}
    double operator()() {
        const size_t row = (size_t)kWidth * 3;
        BITMAPINFOHEADER band{};
        band.biSize = sizeof band;
        band.biWidth = kWidth;
        band.biPlanes = 1;
        band.biBitCount = 24;
        auto start = Clock::now();
        if (!benchratio::FloorFault()) {
            for (int top = 0; top < kHeight; top += kBandRows) {
                band.biHeight = std::min(kBandRows, kHeight - top);
                const size_t offset = (size_t)top * row, bytes = (size_t)band.biHeight * row;
                std::memcpy(_capture.Data() + offset, _screen.Data() + offset, bytes);
                ScalePixels(_capture.Data() + offset, &band, kDim);
                std::memcpy(_screen.Data() + offset, _capture.Data() + offset, bytes);
            }
            benchmark::ClobberMemory();
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const bool darkened = _screen.Data()[0] == (BYTE)(kBright * kDim + 0.5);
        _screen.Data()[0] = kBright;  // the next run must darken it again
        return darkened ? seconds : 0;
    }

private:
    static constexpr double kDim = 0.4;
    benchconsole::AlignedFrame _screen, _capture;
};

// The sum of a picture's bytes.
double Brightness(const std::vector<BYTE>& pixels) {
    double sum = 0;
    for (BYTE b : pixels) sum += b;
    return sum;
}

// Each iteration presses the lock on the shown page until the darkened
// screen and the lock button have painted; unlocking is not timed. Fails
// when a press did not darken the screen (to under half its brightness:
// 0.4 of it, the lock button aside).
void BM_HomeLockDarkening(benchmark::State& state) {
    Console console;
    auto page = std::make_unique<CHomeScreen>(console.Main());
    page->Show();
    Drain();
    const double unlocked = Brightness(benchconsole::ScreenPixels());
    CImageButton& lock = page->Button(kHomeLock);
    auto press = [&](bool timed) {
        if (!timed || !benchratio::SubjectFault()) page->SendMessage(WM_BUTTON_CLICK, (WPARAM)&lock, kHomeLock);
        page->OnHomeTimer(TIMER_LOCK_DEBOUNCE);  // the debounce is not what is measured
        Drain();
    };
    auto work = std::make_shared<LockWork>();
    benchconsole::Floor floor([work] { return (*work)(); });
    benchconsole::Samples darkenings;
    for (auto _ : state) {
        auto start = Clock::now();
        press(true);
        benchconsole::AddSince(darkenings, start);
        state.PauseTiming();
        const bool darkened = !floor.Next() || Brightness(benchconsole::ScreenPixels()) < unlocked * 0.5;
        press(false);
        state.ResumeTiming();
        if (!benchratio::Did(state, darkened, "a press of the lock left the screen as it was")) break;
    }
    benchconsole::ReportMedians(state, darkenings, floor.Finish(), "darkening", "work");
    page.reset();
}
BENCHMARK(BM_HomeLockDarkening)->Unit(benchmark::kMillisecond);

}  // namespace
