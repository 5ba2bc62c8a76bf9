// A finger for the touch calibration screen (gui/Touch.h). TouchCalibrate
// runs its own loop on the test's thread; while this object lives, each time
// the screen waits (plat::SetCalibrationWaitHook) it plays the next step of
// its script: a touch (down and up), a console key, the manual clock moved
// on, or an action of the test's (a look at the screen). Nothing runs in
// real time. A screen still waiting when the script is done is a failure
// (the script then ends the screen with WM_QUIT); so are steps left over
// when the object goes.
#pragma once

#include "GuiTestHooks.h"
#include "core/TestClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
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
    struct Step {
        std::function<void()> play;
    };
    static Step Touch(POINT at) {
        return Step{[at] {
            plat::InjectTouch(plat::TouchPhase::Down, at.x, at.y);
            plat::InjectTouch(plat::TouchPhase::Up, at.x, at.y);
        }};
    }
    // A console key's virtual-key code (0x60 + its number), down and up.
    static Step Key(UINT code) {
        return Step{[code] {
            plat::InjectKey(code, true);
            plat::InjectKey(code, false);
        }};
    }
    static Step Wait(DWORD ms) {
        return Step{[ms] { PlatformClock_Advance(ms); }};
    }
    static Step Do(std::function<void()> action) { return Step{std::move(action)}; }
    // The touches as the script's steps.
    static std::vector<Step> Touches(const std::vector<POINT>& points) {
        std::vector<Step> steps;
        for (POINT p : points) steps.push_back(Touch(p));
        return steps;
    }

    explicit CalibrationToucher(std::vector<Step> steps) : _steps(std::move(steps)) {
        plat::SetCalibrationWaitHook([this] { Next(); });
    }
    // Touches each point in turn; with `cancelKey` non-zero, presses that
    // console key afterwards.
    explicit CalibrationToucher(const std::vector<POINT>& touches, UINT cancelKey = 0)
        : CalibrationToucher(Touches(touches)) {
        if (cancelKey) _steps.push_back(Key(cancelKey));
    }
    ~CalibrationToucher() {
        plat::SetCalibrationWaitHook(nullptr);
        EXPECT_EQ(_played, _steps.size()) << "the calibration screen ended before the script did";
    }
    CalibrationToucher(const CalibrationToucher&) = delete;
    CalibrationToucher& operator=(const CalibrationToucher&) = delete;

    size_t Played() const { return _played; }

private:
    void Next() {
        if (_played < _steps.size()) {
            _steps[_played++].play();
            return;
        }
        ADD_FAILURE() << "the calibration screen waits after the script's last step";
        PostQuitMessage(0);
    }

    std::vector<Step> _steps;
    size_t _played = 0;
};

}  // namespace guitest
