// The window system's own helpers for tests and tools of the GUI layer.
#pragma once

#include "gui/Windows.h"

#include <vector>

namespace plat {

// Top-level windows (and message-only windows) the thread owns, top first.
std::vector<HWND> WindowsOwnedBy(DWORD threadId);

// Forgets the capture and a touch that is down: a fresh start for input.
void ResetInput();

}  // namespace plat
