// Input into the window system, for the display backends and tests.
//
// A backend turns its events into these calls, from any thread, but never
// while it holds the GDI lock (inside ReadFramebuffer's callback). Each call
// posts one message to the window's thread and returns at once.
#pragma once

#include "gui/Windows.h"

namespace plat {

enum class TouchPhase { Down, Move, Up };

// A touch at (x, y) on the screen, as the touch panel reports it: the
// calibration in force maps it first (gui/Touch.h). Down and Up post WM_LBUTTONDOWN and
// WM_LBUTTONUP, Move posts WM_MOUSEMOVE, but only between a Down and its Up
// (a Move without a press is dropped). The message goes to the capture window,
// else to the deepest visible, enabled window under the point, in that
// window's client coordinates; that window is chosen when its thread takes
// the touch from its queue, so what was posted before it (a page switch) has
// been handled. Returns the window the touch would reach now, NULL when none
// would (the touch is dropped).
HWND InjectTouch(TouchPhase phase, int x, int y);

// A console key: WM_KEYDOWN (down) or WM_KEYUP with wParam = code (the
// virtual-key code; console keys are 0x60 + their key number) to the front
// top-level window of the process, posted to its thread. FALSE when there is
// no visible window to take it.
BOOL InjectKey(UINT code, bool down);

// The window a touch at this screen point would reach without capture.
HWND HitTestWindow(POINT screenPoint);

}  // namespace plat
