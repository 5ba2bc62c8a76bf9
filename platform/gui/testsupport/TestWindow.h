// Windows for GUI tests: each paints itself in one colour, records what
// reaches its procedure and notes its paints in one log shared by all of them.
#pragma once

#include "gui/Windows.h"

#include <functional>
#include <mutex>
#include <vector>

namespace guitest {

struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD thread;
};

class TestWindow {
public:
    explicit TestWindow(COLORREF colour = RGB(128, 128, 128)) : _colour(colour) {}
    // Destroys the window when it still exists and belongs to this thread.
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    // rect: in the parent's client coordinates (screen for parent NULL).
    HWND Create(HWND parent, const RECT& rect, DWORD style = WS_VISIBLE, DWORD exStyle = 0, LPCWSTR title = L"",
                UINT id = 0);
    HWND Hwnd() const { return _hwnd; }
    operator HWND() const { return _hwnd; }

    // The next paints use this colour (the caller invalidates).
    void SetColour(COLORREF colour);
    COLORREF Colour() const;

    // Optional answer to a message: return true when handled (the paint and
    // the default handling are then skipped).
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> onMessage;

    std::vector<Seen> All() const;
    // The messages of one number, in order.
    std::vector<Seen> Of(UINT message) const;
    int Count(UINT message) const { return (int)Of(message).size(); }
    void Clear();
    int Paints() const { return Count(WM_PAINT); }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND _hwnd = nullptr;
    mutable std::mutex _mutex;
    COLORREF _colour;
    std::vector<Seen> _seen;
};

// The windows that painted (WM_PAINT handled by a TestWindow), in order.
std::vector<HWND> PaintOrder();
void ClearPaintOrder();

}  // namespace guitest
