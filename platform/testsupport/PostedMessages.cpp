/*
 * Gives a test a message-only window and carries its messages back to the C++ object: the window's
 * user data holds the PostedWindow, and Proc hands what arrives from WM_USER on to Received.
 */
#include "PostedMessages.h"

namespace testsupport {

namespace {
constexpr const wchar_t* kClass = L"TEST_POSTED_MESSAGES";
}  // namespace

PostedWindow::PostedWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = kClass;
    RegisterClassW(&wc);  // once per process; a second registration fails harmlessly
    _window = CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    // Set after creation, so messages sent during CreateWindowExW find null in Proc and go to
    // DefWindowProcW.
    SetWindowLongPtrW(_window, GWLP_USERDATA, (LONG_PTR)this);
}

PostedWindow::~PostedWindow() {
    if (!_window) return;
    // Cleared first, since the derived class and its Received are already gone when DestroyWindow
    // sends its last messages.
    SetWindowLongPtrW(_window, GWLP_USERDATA, 0);
    DestroyWindow(_window);
}

void PostedWindow::Pump() {
    MSG msg;
    while (PeekMessageW(&msg, _window, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

LRESULT PostedWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = (PostedWindow*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    if (self && message >= WM_USER) {
        self->Received(PostedMessage{message, wParam, lParam});
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace testsupport
