// The console program's entry and message loop.
#include "ProcessEntry.h"

#include "CKVTNATrace.h"
#include "ConsoleWnd.h"
#include "Scenara.h"
#include "StartupDatabases.h"
#include "core/Com.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "gui/Afx.h"
#include "settings/SystemSettings.h"

void DispatchConsoleMessage(const MSG& msg, HWND mainWindow) {
    if (msg.message == WM_KEYDOWN) {
        PostMessageW(mainWindow, WM_CONSOLE_KEY, msg.wParam, msg.lParam);
    } else if (msg.message == WM_CLOSE && !msg.hwnd) {
        PostMessageW(mainWindow, WM_CLOSE, 0, 0);
    } else {
        DispatchMessageW(&msg);
    }
}

WPARAM RunMessageLoop(HWND mainWindow) {
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchConsoleMessage(msg, mainWindow);
    return msg.wParam;
}

int wWinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand) {
    if (!AfxWinInit(instance, previousInstance, commandLine, showCommand)) {
        CKVTNATrace::LogSoftwareError(L"wWinMain", L"Failed to initialize MFC!");
        return 0;
    }
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    RestoreFactoryDatabases();
    CheckWorkingDatabases();
    _systemSettings.Init();
    WPARAM exitCode;
    {
        CConsoleWnd window;
        window.CreateScreens();
        exitCode = RunMessageLoop(window.m_hWnd);
        CoUninitialize();
    }
    // The course program, which starts the audio players, has gone with the
    // window: the players it left running end with the program.
    QV_EndPlayers();
    return (int)exitCode;
}
