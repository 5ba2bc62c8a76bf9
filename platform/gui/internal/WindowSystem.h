// The window system's own helpers for tests and tools of the GUI layer.
#pragma once

#include "gui/Windows.h"

#include <string>
#include <vector>

namespace plat {

// Top-level windows (and message-only windows) the thread owns, top first.
std::vector<HWND> WindowsOwnedBy(DWORD threadId);

// What the layout check of the look tests names a window by.
struct WindowFacts {
    std::wstring className;
    std::wstring text;
    UINT_PTR id = 0;
    std::vector<HWND> children;  // top first
};
// False for a window that is not there; hwnd NULL: the top-level windows.
bool GetWindowFacts(HWND hwnd, WindowFacts* facts);
// What of the window shows on the screen (screen coordinates, disjoint
// rectangles): its rectangle inside its ancestors' client areas, less its
// children and the siblings above it and above its ancestors.
std::vector<RECT> VisibleRectsOf(HWND hwnd);

// Forgets the capture and a touch that is down: a fresh start for input.
void ResetInput();

// Kept pictures (PlatformGui_KeepWindowPicture) since the program began:
// passes that copied a picture back, pictures kept after a paint, and passes
// whose paints could not be told by their key (or changed the tree).
struct KeptPictureCounts {
    uint64_t hits = 0;
    uint64_t kept = 0;
    uint64_t unkeyable = 0;
};
KeptPictureCounts KeptPictureCountsNow();
// Checking (VELMORA_CHECK_KEPT_PICTURES set, the tests' default): a picture
// that would be copied back is compared with the windows' paint instead, and
// a difference aborts the program.
void SetKeptPictureCheck(bool on);

}  // namespace plat
