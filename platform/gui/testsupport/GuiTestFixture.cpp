/*
 * Turns injected input and clock steps into window messages, dispatches them on the test's thread
 * and reads the framebuffer back for checks. Pump and Advance both go through Run, which
 * alternates between emptying the queue and letting the layer's threads settle; Advance also moves
 * the clock and lets timers through. The log grows across these calls until it is cleared, while
 * the quit flag starts afresh with each Pump or Advance. Pixel checks see only what has been drawn
 * by then, so changes a test makes itself need a pump first.
 */
#include "GuiTestFixture.h"

#include "core/Sync.h"
#include "core/TestClock.h"
#include "gui/internal/Png.h"
#include "gui/internal/Screen.h"
#include "gui/internal/WindowSystem.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace guitest {

namespace {

// Real time allowed for the layer's threads to settle.
constexpr DWORD kSettleMs = 10000;
// A window that never validates would keep the pump busy for ever.
constexpr int kMaxMessagesPerPump = 200000;

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    // Checks no bounds: callers clip their coordinates to width and height first.
    COLORREF At(int x, int y) const { return pixels[(size_t)y * width + x]; }
};

Frame ReadScreen() {
    Frame f;
    plat::ReadFramebuffer([&](const plat::FramebufferView& v) {
        f.width = v.width;
        f.height = v.height;
        f.pixels.resize((size_t)v.width * v.height);
        // Rows are `stride` bytes apart, which need not be width * 3; each pixel is stored blue,
        // green, red.
        for (int y = 0; y < v.height; ++y) {
            const BYTE* row = v.bits + (size_t)y * v.stride;
            for (int x = 0; x < v.width; ++x)
                f.pixels[(size_t)y * v.width + x] = RGB(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
        }
    });
    return f;
}

}  // namespace

GuiTestFixture::GuiTestFixture(int width, int height) : _width(width), _height(height) {
    testsupport::UseManualClock();
    plat::ResetInput();
    // A constructor cannot use the fatal ASSERT macros, so this failure is recorded and
    // construction goes on.
    if (!plat::ConfigureScreen(width, height)) ADD_FAILURE() << "cannot make a " << width << "x" << height << " screen";
    ClearPaintOrder();
}

GuiTestFixture::~GuiTestFixture() {
    // The windows go before the queue is drained: the drain dispatches nothing, and taking a
    // WM_PAINT does not validate its window, so a live invalid window would keep that loop going.
    for (HWND hwnd : plat::WindowsOwnedBy(GetCurrentThreadId())) DestroyWindow(hwnd);
    plat::ResetInput();
    PlatformClock_Settle(kSettleMs);
    // Leave the queue empty for the next test in this process.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) {
    }
    plat::ConfigureScreen(kDefaultWidth, kDefaultHeight);
}

bool GuiTestFixture::DispatchOne(bool timers) {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) return false;
    // The timer was only peeked at, so it stays queued for a later Advance. Stopping here relies
    // on timers being handed out after all other messages.
    if (msg.message == WM_TIMER && !timers) return false;
    // The same number again takes that message: nothing can come before it.
    if (!PeekMessageW(&msg, nullptr, msg.message, msg.message, PM_REMOVE)) return true;
    _log.push_back(Dispatched{msg.hwnd, msg.message, msg.wParam, msg.lParam});
    if (msg.message == WM_QUIT) {
        _quit = true;
        _quitCode = msg.wParam;
        return false;
    }
    if (!beforeDispatch || !beforeDispatch(msg)) DispatchMessageW(&msg);
    return true;
}

void GuiTestFixture::Run(bool timers) {
    int handled = 0;
    for (;;) {
        while (DispatchOne(timers)) {
            if (++handled > kMaxMessagesPerPump) {
                ADD_FAILURE() << "the pump never ran dry (a window that is never validated?)";
                return;
            }
        }
        if (_quit) return;
        // Threads that finish their work here may have posted to this queue, so it is looked at
        // once more and the loop goes round again if anything but an unwanted timer waits.
        if (!PlatformClock_Settle(kSettleMs)) ADD_FAILURE() << "the layer's threads did not settle";
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) return;
        if (msg.message == WM_TIMER && !timers) return;
    }
}

void GuiTestFixture::Pump() {
    _quit = false;
    Run(false);
}

void GuiTestFixture::Advance(DWORD ms, DWORD stepMs) {
    _quit = false;
    if (stepMs == 0) stepMs = ms;
    Run(false);
    for (DWORD done = 0; done < ms && !_quit;) {
        // The last step is cut to what remains: 25 ms in steps of 10 runs as 10, 10 and 5. A
        // WM_QUIT ends the loop early, with the clock short of the full time.
        DWORD step = std::min(stepMs, ms - done);
        PlatformClock_Advance(step);
        done += step;
        Run(true);
    }
}

std::vector<Dispatched> GuiTestFixture::LogOf(UINT message) const {
    std::vector<Dispatched> out;
    for (const Dispatched& d : _log)
        if (d.message == message) out.push_back(d);
    return out;
}

HWND GuiTestFixture::TouchDown(int x, int y) {
    // The target is the window at the moment of injection; its handlers run in the pump and may
    // have destroyed it by the time the handle is returned.
    HWND target = plat::InjectTouch(plat::TouchPhase::Down, x, y);
    Pump();
    return target;
}

HWND GuiTestFixture::TouchMove(int x, int y) {
    HWND target = plat::InjectTouch(plat::TouchPhase::Move, x, y);
    Pump();
    return target;
}

HWND GuiTestFixture::TouchUp(int x, int y) {
    HWND target = plat::InjectTouch(plat::TouchPhase::Up, x, y);
    Pump();
    return target;
}

void GuiTestFixture::Tap(int x, int y) {
    TouchDown(x, y);
    TouchUp(x, y);
}

void GuiTestFixture::Drag(int x0, int y0, int x1, int y1, int steps) {
    TouchDown(x0, y0);
    // Multiplying before dividing makes the last move land exactly on the end point: from 0 to 10
    // in 4 steps gives 2, 5, 7, 10. With no steps, nothing is divided and the touch goes straight
    // up.
    for (int i = 1; i <= steps; ++i) TouchMove(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
    TouchUp(x1, y1);
}

void GuiTestFixture::Key(UINT code) {
    // Both halves are injected before the one pump, unlike Tap, which pumps between down and up.
    plat::InjectKey(code, true);
    plat::InjectKey(code, false);
    Pump();
}

COLORREF GuiTestFixture::Pixel(int x, int y) const {
    COLORREF c = CLR_INVALID;
    plat::ReadFramebuffer([&](const plat::FramebufferView& v) {
        // Off the screen, the result stays CLR_INVALID.
        if (x < 0 || y < 0 || x >= v.width || y >= v.height) return;
        const BYTE* p = v.bits + (size_t)y * v.stride + (size_t)x * 3;
        c = RGB(p[2], p[1], p[0]);
    });
    return c;
}

int GuiTestFixture::CountOther(const RECT& rect, COLORREF colour) const {
    Frame f = ReadScreen();
    int count = 0;
    for (int y = std::max<int>(rect.top, 0); y < std::min<int>(rect.bottom, f.height); ++y)
        for (int x = std::max<int>(rect.left, 0); x < std::min<int>(rect.right, f.width); ++x)
            if (f.At(x, y) != colour) ++count;
    return count;
}

::testing::AssertionResult GuiTestFixture::AreaIs(const RECT& rect, COLORREF colour) const {
    Frame f = ReadScreen();
    int count = 0;
    int firstX = -1, firstY = -1;
    COLORREF firstColour = 0;
    for (int y = std::max<int>(rect.top, 0); y < std::min<int>(rect.bottom, f.height); ++y)
        for (int x = std::max<int>(rect.left, 0); x < std::min<int>(rect.right, f.width); ++x)
            if (f.At(x, y) != colour && count++ == 0) {
                // Reached once: the condition counts each differing pixel, but the count is zero
                // only at the first, going row by row.
                firstX = x;
                firstY = y;
                firstColour = f.At(x, y);
            }
    if (count == 0) return ::testing::AssertionSuccess();
    std::ostringstream s;
    // A COLORREF keeps red in its lowest byte, so pure red is printed as 0xff.
    s << count << " pixels of (" << rect.left << ", " << rect.top << ", " << rect.right
      << ", " << rect.bottom << ") are not 0x" << std::hex << colour << "; first at (" << std::dec << firstX << ", "
      << firstY << "): 0x" << std::hex << firstColour;
    return ::testing::AssertionFailure() << s.str();
}

::testing::AssertionResult GuiTestFixture::ScreenMatchesPng(const std::string& hostPath, int tolerance) const {
    plat::PngImage expected;
    if (!plat::ReadPng(hostPath, &expected)) return ::testing::AssertionFailure() << "cannot read " << hostPath;
    plat::PngImage actual = plat::CaptureFramebuffer();
    auto fail = [&](const std::string& why) {
        plat::WritePng(hostPath + ".actual.png", actual);
        return ::testing::AssertionFailure() << why << " (the screen is in " << hostPath << ".actual.png)";
    };
    if (actual.width != expected.width || actual.height != expected.height) return fail("the sizes differ");
    int count = 0;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x) {
            COLORREF a = actual.At(x, y), e = expected.At(x, y);
            // The tolerance is inclusive: with 2, channel values 100 and 102 match, while 100 and
            // 103 do not.
            if (std::abs(GetRValue(a) - GetRValue(e)) > tolerance || std::abs(GetGValue(a) - GetGValue(e)) > tolerance ||
                std::abs(GetBValue(a) - GetBValue(e)) > tolerance)
                ++count;
        }
    if (count) return fail(std::to_string(count) + " pixels differ");
    return ::testing::AssertionSuccess();
}

bool GuiTestFixture::SaveScreen(const std::string& hostPath) const { return plat::SnapshotFramebuffer(hostPath); }

}  // namespace guitest
