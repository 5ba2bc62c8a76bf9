// CStatusWindow: the update manager's only user interface, the top-most,
// borderless window "UPDATE_WINDOW" that covers the screen (or the size the
// update script asks for) while the console program is not running. It
// shows a title, one message (red when it reports an error), a progress line
// at the bottom and, until an update pass starts, a "Skip" button.
//
// Owned by the monitor (CUpdateMonitor) and used only on its thread, which
// pumps the window's messages only while it waits for Skip; every other
// change is drawn at once by the set operations. The first Create starts the
// program's display (SetDisplayHooks; tests start none).
#pragma once

#include "gui/Windows.h"

#include <optional>
#include <string>

#define WM_STATUS_HIDE_SKIP (WM_USER + 200)

constexpr int kSkipButtonId = 1000;

class CStatusWindow {
public:
    CStatusWindow() = default;
    CStatusWindow(const CStatusWindow&) = delete;
    CStatusWindow& operator=(const CStatusWindow&) = delete;
    ~CStatusWindow();

    // Destroys a window the object still has, then makes a new one at (0, 0).
    bool Create(HINSTANCE instance, int width, int height);
    // Null clears the text. Each redraws the window at once.
    void SetTitle(const wchar_t* text, int height);
    void SetMessage(const wchar_t* text, int height, bool isError);
    void SetProgress(const wchar_t* text);
    void HideSkipButton();
    // The test programs of an update run with the window out of the way.
    void Show(bool show);
    void Destroy();
    HWND Hwnd() const { return _hwnd; }

    // How the program starts and stops its display: `start` before the first
    // window, `stop` before the device restarts (the display's last picture).
    static void SetDisplayHooks(bool (*start)(), void (*stop)());
    static void StopDisplay();

private:
    friend LRESULT StatusWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();
    void Redraw();
    void DrawProgress(HDC hdc, const RECT& window, bool eraseFirst);

    HWND _hwnd = nullptr;
    std::optional<std::wstring> _title;
    int _titleHeight = 0;
    std::optional<std::wstring> _message;
    int _messageHeight = 0;
    bool _isError = false;
    std::optional<std::wstring> _progress;
};

LRESULT StatusWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
