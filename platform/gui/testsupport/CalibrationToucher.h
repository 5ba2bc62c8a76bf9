// A finger for the touch calibration screen (gui/Touch.h): TouchCalibrate
// runs its own loop on the test's thread, so the touches come from a thread
// of this object's own, once the screen of this process shows.
#pragma once

#include "GuiTestHooks.h"
#include "core/Process.h"

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace guitest {

// Where the panel reports the five targets of the current screen, given how
// it is off: `rawOf` maps a target to the reported point.
inline std::vector<POINT> RawTargets(const std::function<POINT(POINT)>& rawOf) {
    POINT targets[5];
    plat::CalibrationTargets(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), targets);
    std::vector<POINT> raw;
    for (POINT t : targets) raw.push_back(rawOf(t));
    return raw;
}

class CalibrationToucher {
public:
    // Touches (down, then up) each point in turn; with `cancelKey` non-zero,
    // presses that console key afterwards.
    explicit CalibrationToucher(std::vector<POINT> touches, UINT cancelKey = 0)
        : _thread([this, touches = std::move(touches), cancelKey] { Run(touches, cancelKey); }) {}
    ~CalibrationToucher() { _thread.join(); }
    CalibrationToucher(const CalibrationToucher&) = delete;
    CalibrationToucher& operator=(const CalibrationToucher&) = delete;

private:
    static bool ScreenShows() {
        HWND screen = FindWindowW(L"PlatformTouchCalibration", nullptr);
        DWORD process = 0;
        if (screen) GetWindowThreadProcessId(screen, &process);
        return screen && process == GetCurrentProcessId() && IsWindowVisible(screen);
    }
    void Run(const std::vector<POINT>& touches, UINT cancelKey) {
        // Real time: the test's thread is in the screen's loop meanwhile.
        for (int i = 0; i < 500 && !ScreenShows(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (POINT p : touches) {
            plat::InjectTouch(plat::TouchPhase::Down, p.x, p.y);
            plat::InjectTouch(plat::TouchPhase::Up, p.x, p.y);
        }
        if (cancelKey) plat::InjectKey(cancelKey, true);
    }
    std::thread _thread;
};

}  // namespace guitest
