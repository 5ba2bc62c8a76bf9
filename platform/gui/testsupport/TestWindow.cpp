/*
 * Runs the windows of GUI tests through one window class and one procedure, Proc, which finds the
 * owning TestWindow in the window's user data. Proc records the message, offers it to onMessage,
 * and only if that declines paints the client area or calls DefWindowProcW. Each object's mutex
 * guards its colour and its record, while a separate mutex guards the paint log that all windows
 * share. Readers get copies, so a test can inspect them while messages keep arriving.
 */
#include "TestWindow.h"

#include "core/Sync.h"

#include <mutex>

namespace guitest {

namespace {

constexpr const wchar_t* kClass = L"GuiTestWindow";

std::mutex g_paintMutex;
std::vector<HWND> g_paintOrder;

}  // namespace

std::vector<HWND> PaintOrder() {
    std::lock_guard<std::mutex> lock(g_paintMutex);
    return g_paintOrder;
}

void ClearPaintOrder() {
    std::lock_guard<std::mutex> lock(g_paintMutex);
    g_paintOrder.clear();
}

TestWindow::~TestWindow() {
    // DestroyWindow works only on the thread that created the window; IsWindow covers a window
    // destroyed earlier, since _hwnd keeps its old value.
    if (_hwnd && IsWindow(_hwnd) && GetWindowThreadProcessId(_hwnd, nullptr) == GetCurrentThreadId())
        DestroyWindow(_hwnd);
}

HWND TestWindow::Create(HWND parent, const RECT& rect, DWORD style, DWORD exStyle, LPCWSTR title, UINT id) {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = kClass;
        RegisterClassW(&wc);
    });
    if (parent) style |= WS_CHILD;
    // Passing `this` is what lets Proc tie the window to its object during WM_CREATE, before _hwnd
    // is assigned.
    _hwnd = CreateWindowExW(exStyle, kClass, title, style, rect.left, rect.top, rect.right - rect.left,
                            rect.bottom - rect.top, parent, (HMENU)(UINT_PTR)id, nullptr, this);
    return _hwnd;
}

void TestWindow::SetColour(COLORREF colour) {
    std::lock_guard<std::mutex> lock(_mutex);
    _colour = colour;
}

COLORREF TestWindow::Colour() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _colour;
}

std::vector<Seen> TestWindow::All() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _seen;
}

std::vector<Seen> TestWindow::Of(UINT message) const {
    std::vector<Seen> out;
    for (const Seen& s : All())
        if (s.message == message) out.push_back(s);
    return out;
}

void TestWindow::Clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _seen.clear();
}

LRESULT CALLBACK TestWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR) reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    auto* self = reinterpret_cast<TestWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Messages that come before WM_CREATE find no pointer yet and go unrecorded.
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    {
        // Released before onMessage runs, so the hook may call All, Count or SetColour, which lock
        // the same mutex.
        std::lock_guard<std::mutex> lock(self->_mutex);
        self->_seen.push_back(Seen{hwnd, message, wParam, lParam, GetCurrentThreadId()});
    }
    LRESULT result = 0;
    if (self->onMessage && self->onMessage(hwnd, message, wParam, lParam, &result)) return result;
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        HBRUSH brush = CreateSolidBrush(self->Colour());
        FillRect(hdc, &client, brush);
        DeleteObject(brush);
        {
            // A paint that onMessage answers never gets here: Paints counts it, PaintOrder does
            // not list it.
            std::lock_guard<std::mutex> lock(g_paintMutex);
            g_paintOrder.push_back(hwnd);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace guitest
