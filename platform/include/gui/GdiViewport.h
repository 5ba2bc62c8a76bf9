// GDI logical coordinates: where a DC's logical (0, 0) lands.
//
// Every DC maps a logical point to its surface by adding its own origin (a
// window DC's is its window's corner, and moves with the window; a memory
// DC's is the bitmap's corner) and the viewport origin set here, (0, 0) for a
// new DC. Drawing, copies in both directions, pixels and GetClipBox go
// through it; regions (GetRandomRgn, SelectClipRgn) stay in device
// coordinates. Same lock as every other GDI call; any thread.
#pragma once

#include "gui/Gdi.h"

extern "C" {
// Logical (0, 0) becomes (x, y) from the DC's origin; `previous` (may be
// NULL) receives the viewport origin before. FALSE for a bad handle.
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous);
}
