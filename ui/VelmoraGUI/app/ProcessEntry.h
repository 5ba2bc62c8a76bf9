// The console program's entry and its message loop.
//
// wWinMain prepares the databases (StartupDatabases.h), loads the settings
// cache, builds the main window on its own stack and runs the GUI thread's
// message loop until WM_QUIT: a console key (WM_KEYDOWN) is never dispatched
// but posted to the main window as WM_CONSOLE_KEY with the same parameters;
// a WM_CLOSE posted to the thread (the program's main on SIGTERM or SIGINT)
// goes to the main window as WM_CLOSE, the end another program of the
// device asks for; everything else is dispatched as it is (no
// TranslateMessage, so there are no WM_CHAR messages). After the loop the
// main window goes (its workers stopped and joined), then the course
// engine's audio players that it started, and the quit message's wParam is
// the exit code. The display posts WM_QUIT when its window is closed (0: the
// device is switched off), and the main window when it was asked to end,
// once the machine is at rest (kExitEndedOnRequest: the device stays on).
#pragma once

#include "ConsoleIds.h"
#include "core/Messages.h"

int wWinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand);

// One message of the loop: a key-down goes to `mainWindow` as WM_CONSOLE_KEY.
void DispatchConsoleMessage(const MSG& msg, HWND mainWindow);
// The loop until WM_QUIT; its wParam.
WPARAM RunMessageLoop(HWND mainWindow);
