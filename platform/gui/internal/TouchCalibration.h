// The touch calibration in force (gui/Touch.h), for the input path, the
// program start and tests.
#pragma once

#include "gui/Windows.h"

#include <functional>

namespace plat {

// The screen point of a touch at `raw`: raw while the calibration screen is
// up (it needs the touches as they come), else mapped by the calibration in
// force. Any thread.
POINT CalibratedTouch(POINT raw);
// The stored calibration put in force; none, or one that cannot be read or
// fitted, leaves touches unmapped.
void LoadTouchCalibration();
// Touches unmapped again (tests: each starts on a fresh device root).
void ResetTouchCalibration();
// The targets of the calibration screen on a screen of this size, in order.
void CalibrationTargets(int width, int height, POINT targets[5]);
// Called on the GUI thread whenever the calibration screen has handled (and
// painted) all it was given and is about to wait: tests touch the targets,
// press keys and move the manual clock from here, in step with the screen.
// Null: nothing is called.
void SetCalibrationWaitHook(std::function<void()> hook);

}  // namespace plat
