// The built-in "button" class: a push button that draws its window text as
// a caption and tells its parent when it is pressed and released over it.
//
// A touch down captures the pointer and shows the button pushed in; moving
// out of it lets it spring back (and in again pushes it), and a release over
// it sends the parent WM_COMMAND with the button's control id in the low
// word of wParam (BN_CLICKED in the high word) and its handle in lParam, as
// the platform's own buttons do. The parent may destroy the button while
// handling it.
#include "gui/GdiText.h"
#include "gui/Windows.h"

#include <cwchar>
#include <mutex>
#include <unordered_map>

namespace {

const COLORREF kFace = RGB(0xD4, 0xD0, 0xC8);
const COLORREF kFacePushed = RGB(0xB8, 0xB4, 0xAC);
const COLORREF kHighlight = RGB(0xFF, 0xFF, 0xFF);
const COLORREF kShadow = RGB(0x80, 0x80, 0x80);
const COLORREF kFrame = RGB(0x40, 0x40, 0x40);
const COLORREF kCaption = RGB(0x00, 0x00, 0x00);
constexpr int kCaptionHeight = 22;

// Whether each button is pushed in; entries go with their window.
struct Buttons {
    std::mutex mutex;
    std::unordered_map<HWND, bool> pushed;
};
Buttons& State() {
    static auto* buttons = new Buttons;
    return *buttons;
}

bool Pushed(HWND hwnd) {
    std::lock_guard<std::mutex> lock(State().mutex);
    auto it = State().pushed.find(hwnd);
    return it != State().pushed.end() && it->second;
}

// Redraws at once when the state changed.
void SetPushed(HWND hwnd, bool pushed) {
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        bool& current = State().pushed[hwnd];
        if (current == pushed) return;
        current = pushed;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
}

void Fill(HDC hdc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
}

// One-pixel lines along the top and left edges in one colour, along the
// bottom and right in the other.
void Edges(HDC hdc, RECT r, COLORREF topLeft, COLORREF bottomRight) {
    Fill(hdc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    Fill(hdc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    Fill(hdc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    Fill(hdc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (!hdc) return;
    RECT r;
    GetClientRect(hwnd, &r);
    const bool pushed = Pushed(hwnd);
    Fill(hdc, r, pushed ? kFacePushed : kFace);
    Edges(hdc, r, kFrame, kFrame);
    RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    Edges(hdc, inner, pushed ? kShadow : kHighlight, pushed ? kHighlight : kShadow);

    wchar_t caption[256];
    const int length = GetWindowTextW(hwnd, caption, 256);
    LOGFONTW lf{};
    lf.lfHeight = kCaptionHeight;
    lf.lfQuality = CLEARTYPE_QUALITY;
    wcscpy(lf.lfFaceName, L"Arial");
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, kCaption);
    RECT text = inner;
    if (pushed) OffsetRect(&text, 1, 1);
    DrawTextW(hdc, caption, length, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(hdc, old);
    DeleteObject(font);
    EndPaint(hwnd, &ps);
}

bool Inside(HWND hwnd, LPARAM lParam) {
    RECT r;
    GetClientRect(hwnd, &r);
    return PtInRect(&r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

void Released(HWND hwnd, LPARAM lParam) {
    if (GetCapture() != hwnd) return;
    ReleaseCapture();
    const bool click = Inside(hwnd, lParam);
    SetPushed(hwnd, false);
    HWND parent = GetParent(hwnd);
    if (click && parent) {
        const int id = GetWindowLongW(hwnd, GWL_ID);
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)hwnd);
    }
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
        SetCapture(hwnd);
        SetPushed(hwnd, true);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == hwnd) SetPushed(hwnd, Inside(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP:
        Released(hwnd, lParam);
        return 0;
    case WM_NCDESTROY: {
        if (GetCapture() == hwnd) ReleaseCapture();
        std::lock_guard<std::mutex> lock(State().mutex);
        State().pushed.erase(hwnd);
        break;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Registered when the library loads, as the platform has it from its start.
struct Registration {
    Registration() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ButtonProc;
        wc.lpszClassName = L"button";
        RegisterClassW(&wc);
    }
} g_registration;

}  // namespace
