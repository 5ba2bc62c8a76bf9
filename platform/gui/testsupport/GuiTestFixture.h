// The base of GUI tests: a headless screen of a chosen size in a device root
// of its own, the manual clock, injected touches and keys, a pump that runs
// the test thread's messages until nothing but timers is left, and checks of
// the framebuffer's pixels.
//
// The test's own thread is the GUI thread: windows made in the test belong to
// it and their messages run inside Pump and Advance. Layer threads (workers,
// popups) settle in Pump: it returns when none of them has work left and the
// test thread's queue holds nothing but timers that are not yet due.
//
//   class PageTest : public guitest::GuiTestFixture {
//   protected:
//       PageTest() : GuiTestFixture(1024, 600) {}
//   };
//   TEST_F(PageTest, ...) { ...; Tap(100, 200); EXPECT_TRUE(AreaIs(rect, RGB(0, 0, 0))); }
#pragma once

#include "TestSupport.h"
#include "TestWindow.h"
#include "gui/Windows.h"
#include "gui/internal/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace guitest {

struct Dispatched {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class GuiTestFixture : public ::testing::Test {
protected:
    static constexpr int kDefaultWidth = 1368;
    static constexpr int kDefaultHeight = 768;

    explicit GuiTestFixture(int width = kDefaultWidth, int height = kDefaultHeight);
    // Destroys the windows the test thread still owns.
    ~GuiTestFixture() override;

    int ScreenWidth() const { return _width; }
    int ScreenHeight() const { return _height; }
    const testsupport::TempDeviceRoot& DeviceRoot() const { return _root; }

    // ---- the pump ----
    // Runs the test thread's messages (sent, posted, paint) until only timers
    // remain and the layer's threads have settled. Due timers are left alone.
    void Pump();
    // Moves the manual clock on by `ms` in steps of `stepMs`, running due
    // timers and everything else after each step.
    void Advance(DWORD ms, DWORD stepMs = 10);
    // Called for every message before it is dispatched; returning true keeps
    // it from DispatchMessageW (a program's own loop, such as one that turns
    // WM_KEYDOWN into a private message).
    std::function<bool(const MSG&)> beforeDispatch;
    // Every message the pump took from the queue, WM_PAINT and WM_TIMER included.
    const std::vector<Dispatched>& Log() const { return _log; }
    std::vector<Dispatched> LogOf(UINT message) const;
    void ClearLog() { _log.clear(); }
    // WM_QUIT ends a pump; its wParam is kept.
    bool QuitSeen() const { return _quit; }
    WPARAM QuitCode() const { return _quitCode; }

    // ---- input (each pumps afterwards) ----
    // The window the touch went to, NULL when none.
    HWND TouchDown(int x, int y);
    HWND TouchMove(int x, int y);
    HWND TouchUp(int x, int y);
    void Tap(int x, int y);
    // Down at the first point, `steps` moves to the second, up there.
    void Drag(int x0, int y0, int x1, int y1, int steps = 4);
    // Key down and up: WM_KEYDOWN and WM_KEYUP with this virtual-key code.
    void Key(UINT code);

    // ---- the screen ----
    COLORREF Pixel(int x, int y) const;
    // Pixels of the screen rectangle that are not `colour`.
    int CountOther(const RECT& rect, COLORREF colour) const;
    // Every pixel of the rectangle is `colour`; says where not.
    ::testing::AssertionResult AreaIs(const RECT& rect, COLORREF colour) const;
    // The whole screen equals the PNG (each channel within `tolerance`); on a
    // difference the screen is written next to it as <path>.actual.png.
    ::testing::AssertionResult ScreenMatchesPng(const std::string& hostPath, int tolerance = 0) const;
    bool SaveScreen(const std::string& hostPath) const;

private:
    // Takes and dispatches one message; timers only when `timers`. False when
    // nothing (of that kind) waits or WM_QUIT came.
    bool DispatchOne(bool timers);
    void Run(bool timers);

    testsupport::TempDeviceRoot _root;
    int _width;
    int _height;
    std::vector<Dispatched> _log;
    bool _quit = false;
    WPARAM _quitCode = 0;
};

}  // namespace guitest
