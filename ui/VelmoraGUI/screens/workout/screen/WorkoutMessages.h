// The workout page's widgets' reports to the page (posted window messages)
// and the ticker thread's own thread messages.
#pragma once

#include "foundation/controls/windows/ConsoleMessages.h"

// ---- window messages to the page ----
#define WM_WORKOUT_VALUE_ACCEPT (WM_USER + 72)  // 1096: the value box's OK; wParam the value x 100, rounded
#define WM_WORKOUT_VALUE_CANCEL (WM_USER + 73)  // 1097: the value box's cancel
#define WM_WORKOUT_TILE_PRESSED (WM_USER + 76)  // 1100: wParam the tile; an enabled tile was released
#define WM_PROGRAM_TABS_CLEAR (WM_USER + 77)    // 1101: the program tabs 8 to 13 lose their selection
#define WM_SIDE_PANEL_CLOSED (WM_USER + 143)    // 1167: the side panel's tab was tapped; it hid itself
#define WM_SIDE_PANEL_BUTTON2 (WM_USER + 148)   // 1172: the side panel's button 2; the page takes no action
#define WM_SIDE_PANEL_BUTTON1 (WM_USER + 149)   // 1173: the side panel's button 1; the page takes no action
// The video panel's and the remote keypad's reports; nothing in the console
// receives them (no tuner), the page takes no action.
#define WM_VIDEO_PANEL_SOURCE (WM_USER + 225)  // 1249: the video panel's button 0, wParam 0
#define WM_REMOTE_KEY (WM_USER + 227)          // 1251: wParam the key's code
#define WM_VIDEO_PANEL_CLOSED (WM_USER + 228)  // 1252: the video panel hid itself, wParam 0

// ---- thread messages of the ticker's thread ----
// The number is WM_WORKOUT_FINISH's too: a thread message to the ticker
// thread, never a window message, so the two never meet.
constexpr UINT WM_TICKER_END = WM_USER + 61;      // 1085: end the thread
constexpr UINT WM_TICKER_SCROLL = WM_USER + 183;  // 1207: scroll the next queued text
