// The status window of the update manager.
#include "StatusWindow.h"

#include "gui/GdiText.h"

#include <cwchar>

namespace {

const wchar_t kClassName[] = L"UPDATE_WINDOW";
const COLORREF kTitleColour = RGB(255, 255, 255);
const COLORREF kMessageColour = RGB(200, 200, 200);
const COLORREF kErrorColour = RGB(200, 0, 0);
constexpr int kProgressHeight = 14;
constexpr int kSkipWidth = 150;
constexpr int kSkipHeight = 60;
// Measured from the screen's bottom to the button's top: on a screen 480 high the button spans 320
// to 380, leaving 100 below it.
constexpr int kSkipAboveBottom = 160;

// Shared by all status windows of the program. `started` records a successful start, so later
// windows do not start the display again and a stop without a start does nothing.
struct DisplayHooks {
    bool (*start)() = nullptr;
    void (*stop)() = nullptr;
    bool started = false;
};
DisplayHooks& Hooks() {
    static DisplayHooks hooks;
    return hooks;
}

bool RegisterStatusClass(HINSTANCE instance) {
    WNDCLASSW wc{};
    wc.style = 1;  // CS_VREDRAW
    wc.lpfnWndProc = StatusWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    // The class stays registered after a window is destroyed, so a later Create meets "already
    // exists", which is as good as success.
    return RegisterClassW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// "Arial" of the given height, ClearType.
HFONT ArialFont(int height) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfQuality = CLEARTYPE_QUALITY;
    wcscpy(lf.lfFaceName, L"Arial");
    return CreateFontIndirectW(&lf);
}

// Draws one text with its font and colour, restoring the DC afterwards.
void DrawPart(HDC hdc, const std::wstring& text, int height, COLORREF colour, RECT box, UINT format) {
    HFONT font = ArialFont(height);
    HGDIOBJ oldFont = SelectObject(hdc, font);
    COLORREF oldColour = SetTextColor(hdc, colour);
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    DrawTextW(hdc, text.c_str(), (int)text.size(), &box, format);
    SetBkMode(hdc, oldMode);
    SetTextColor(hdc, oldColour);
    // The font must be out of the DC before it is deleted; a selected font is still in use, and
    // one would be lost with every text drawn.
    SelectObject(hdc, oldFont);
    DeleteObject(font);
}

void FillBlack(HDC hdc, const RECT& r) { FillRect(hdc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH)); }

// Keeps null (no text, nothing drawn) apart from an empty text, and takes a copy so that the
// caller's buffer need not outlive the call.
std::optional<std::wstring> Copy(const wchar_t* text) {
    return text ? std::optional<std::wstring>(text) : std::nullopt;
}

}  // namespace

CStatusWindow::~CStatusWindow() { Destroy(); }

void CStatusWindow::SetDisplayHooks(bool (*start)(), void (*stop)()) {
    Hooks().start = start;
    Hooks().stop = stop;
}

void CStatusWindow::StopDisplay() {
    if (Hooks().started && Hooks().stop) Hooks().stop();
    // Cleared even without a stop hook, so a second call does nothing and a later Create starts
    // the display again.
    Hooks().started = false;
}

bool CStatusWindow::Create(HINSTANCE instance, int width, int height) {
    Destroy();
    DisplayHooks& hooks = Hooks();
    // Comes before the window is made. A failed start does not stop Create; it leaves `started`
    // false, and the next Create tries again.
    if (!hooks.started && hooks.start) hooks.started = hooks.start();
    if (!RegisterStatusClass(instance)) return false;
    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, kClassName, L"", WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                                instance, nullptr);
    if (!hwnd) return false;
    _hwnd = hwnd;
    // Messages sent during CreateWindowExW, WM_CREATE among them, still find no object, so the
    // window procedure has to allow for null. The link must be set before UpdateWindow for that
    // paint to reach OnPaint.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)this);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    return true;
}

void CStatusWindow::Redraw() {
    if (!_hwnd) return;
    // No background erase is asked for, since OnPaint fills the whole area itself. UpdateWindow
    // then paints at once, without the message loop, which does not run between waits.
    InvalidateRect(_hwnd, nullptr, FALSE);
    UpdateWindow(_hwnd);
}

void CStatusWindow::SetTitle(const wchar_t* text, int height) {
    _title = Copy(text);
    _titleHeight = height;
    Redraw();
}

void CStatusWindow::SetMessage(const wchar_t* text, int height, bool isError) {
    _message = Copy(text);
    _messageHeight = height;
    _isError = isError;
    Redraw();
}

void CStatusWindow::SetProgress(const wchar_t* text) {
    _progress = Copy(text);
    if (!_hwnd) return;
    HDC hdc = GetDC(_hwnd);
    RECT r;
    GetClientRect(_hwnd, &r);
    // Only the strip is drawn, straight to the window, so frequent progress changes do not repaint
    // the rest. The old text is still there and has to be erased first.
    DrawProgress(hdc, r, true);
    ReleaseDC(_hwnd, hdc);
}

void CStatusWindow::HideSkipButton() {
    // SendMessageW returns after the message is handled, so the button is gone by then even though
    // no loop is running.
    if (_hwnd) SendMessageW(_hwnd, WM_STATUS_HIDE_SKIP, 0, 0);
}

void CStatusWindow::Show(bool show) {
    if (_hwnd) ShowWindow(_hwnd, show ? SW_SHOW : SW_HIDE);
}

void CStatusWindow::Destroy() {
    if (!_hwnd) return;
    HWND hwnd = _hwnd;
    // The handle and the window's link are cleared before the window goes, so messages sent during
    // its destruction do not reach this object, and a second call returns at once.
    _hwnd = nullptr;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
}

void CStatusWindow::DrawProgress(HDC hdc, const RECT& window, bool eraseFirst) {
    RECT strip{window.left, window.bottom - kProgressHeight, window.right, window.bottom};
    if (eraseFirst) FillBlack(hdc, strip);
    if (_progress) DrawPart(hdc, *_progress, kProgressHeight, kMessageColour, strip, DT_RIGHT | DT_SINGLELINE);
}

void CStatusWindow::OnPaint() {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(_hwnd, &ps);
    if (!hdc) return;
    RECT r;
    GetClientRect(_hwnd, &r);
    FillBlack(hdc, r);
    if (_title) DrawPart(hdc, *_title, _titleHeight, kTitleColour, r, DT_CENTER | DT_TOP | DT_SINGLELINE);
    if (_message) {
        RECT m = r;
        // The right margin is a tenth of what the left one leaves. In a window of 800 by 480 the
        // text runs from 80 to 728 (800 - 72) and starts at 160.
        m.left = r.left + (r.right - r.left) / 10;
        m.right = r.right - (r.right - m.left) / 10;
        m.top = r.top + (r.bottom - r.top) / 3;
        DrawPart(hdc, *_message, _messageHeight, _isError ? kErrorColour : kMessageColour, m,
                 DT_CENTER | DT_WORDBREAK);
    }
    // The whole window has just been filled black, so the strip needs no erasing.
    DrawProgress(hdc, r, false);
    EndPaint(_hwnd, &ps);
}

LRESULT StatusWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* window = (CStatusWindow*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    switch (message) {
    case WM_CREATE: {
        auto* create = (CREATESTRUCTW*)lParam;
        const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
        // Placed by the screen's size and not the window's, so it is centred only in a window as
        // wide as the screen.
        CreateWindowExW(0, L"button", L"Skip", WS_CHILD | WS_VISIBLE, (screenWidth - kSkipWidth) / 2,
                        screenHeight - kSkipAboveBottom, kSkipWidth, kSkipHeight, hwnd, (HMENU)(UINT_PTR)kSkipButtonId,
                        create->hInstance, nullptr);
        break;
    }
    case WM_PAINT:
        // Without an object the default procedure handles the paint, which also marks the area as
        // drawn; otherwise WM_PAINT would keep coming.
        if (!window) break;
        window->OnPaint();
        return 0;
    case WM_COMMAND:
        // Only the Skip button sends one: the wait for it ends.
        if (window) window->_hwnd = nullptr;
        // The object's handle is already cleared, so its later calls find no window to use or
        // destroy again. The quit message is what ends a message loop waiting on this thread.
        DestroyWindow(hwnd);
        PostQuitMessage(0);
        break;
    case WM_STATUS_HIDE_SKIP:
        ShowWindow(GetDlgItem(hwnd, kSkipButtonId), SW_HIDE);
        // The hidden button leaves its area to be drawn again, so the title and message are
        // repainted before the call returns.
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
