// The touch screen's calibration.
//
// TouchCalibrate shows a full-screen, top-most calibration screen on the
// calling thread (the program's GUI thread) with five targets one after
// another, the centre first and then the four corners, and runs its own
// message loop until each was touched (down, then up). The touches become
// "CalibrationData" (REG_BINARY, at most 256 bytes: the five touches as
// "x,y" pairs in ASCII, separated by spaces) under HKEY_LOCAL_MACHINE
// "HARDWARE\DEVICEMAP\TOUCH", and the calibration takes effect at once.
// The touches must fit: the affine map fitted to them brings each within 5
// pixels of its target. Touches that do not (a slip, all in one line) end
// the screen as a failure. Console key 32 (back) cancels, and so does 30 s
// without a touch (on the layer's clock) and WM_QUIT (posted again); other
// keys do nothing. Cancelled or failed, nothing is stored and the
// calibration in force stays.
//
// Every touch the window system receives goes through the calibration in
// force: an affine map, fitted by least squares, from the stored touches to
// the targets of the current screen. It is loaded when a program starts
// (PlatformProgramStart) and after each calibration; without one a touch
// lands where it is.
#pragma once

#include "core/Types.h"

extern "C" {
// Non-zero when a calibration was made and stored; 0 when it was cancelled
// or the touches did not fit.
BOOL TouchCalibrate();
// The line the calibration screen shows under the cross, in the program's
// language (copied); null or empty gives back the layer's English line.
void TouchCalibrationSetPrompt(const wchar_t* prompt);
}
