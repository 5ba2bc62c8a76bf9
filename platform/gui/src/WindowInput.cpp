// Touch and key input, the capture and the cursor.
#include "WindowState.h"
#include "gui/internal/Input.h"
#include "gui/internal/TouchCalibration.h"

namespace plat {

HWND InjectTouch(TouchPhase phase, int rawX, int rawY) {
    const POINT screen = CalibratedTouch(POINT{rawX, rawY});
    std::lock_guard<std::mutex> lock(KernelMutex());
    WindowTree& t = Tree();
    if (phase == TouchPhase::Move && !t.pressed) return nullptr;  // no hover
    t.pressed = phase != TouchPhase::Up;
    t.cursor = screen;
    HWND now;
    POINT client;
    if (!PointerTargetLocked(screen, &now, &client)) return nullptr;
    // The thread of that window takes the touch; its window is chosen again
    // when the thread reaches it in its queue.
    const UINT message = phase == TouchPhase::Down   ? WM_LBUTTONDOWN
                         : phase == TouchPhase::Move ? WM_MOUSEMOVE
                                                     : WM_LBUTTONUP;
    const WPARAM keys = phase == TouchPhase::Up ? 0 : MK_LBUTTON;
    return PostPointerLocked(NodeLocked(now)->record->thread, message, keys, screen) ? now : nullptr;
}

BOOL InjectKey(UINT code, bool down) {
    HWND target = nullptr;
    {
        std::lock_guard<std::mutex> lock(KernelMutex());
        for (WindowNode* t : Tree().top)
            if (t->HasStyle(WS_VISIBLE)) {
                target = t->hwnd;
                break;
            }
    }
    if (!target) return FALSE;
    // Repeat count 1; a release also carries the previous-state and transition bits.
    LPARAM flags = down ? 1 : (LPARAM)(DWORD)0xC0000001u;
    return PostMessageW(target, down ? WM_KEYDOWN : WM_KEYUP, code, flags);
}

bool PointerTargetLocked(POINT screen, HWND* target, POINT* client) {
    WindowTree& t = Tree();
    WindowNode* n = t.capture ? NodeLocked(t.capture) : nullptr;
    if (!n) n = HitTestLocked(screen);
    if (!n) return false;
    *target = n->hwnd;
    const POINT o = OriginLocked(n);
    *client = POINT{screen.x - o.x, screen.y - o.y};
    return true;
}

HWND HitTestWindow(POINT screenPoint) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    WindowNode* n = HitTestLocked(screenPoint);
    return n ? n->hwnd : nullptr;
}

}  // namespace plat

using namespace plat;

extern "C" HWND SetCapture(HWND hwnd) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    HWND previous = Tree().capture;
    if (NodeLocked(hwnd)) Tree().capture = hwnd;
    return previous;
}

extern "C" BOOL ReleaseCapture() {
    std::lock_guard<std::mutex> lock(KernelMutex());
    Tree().capture = nullptr;
    return TRUE;
}

extern "C" HWND GetCapture() {
    std::lock_guard<std::mutex> lock(KernelMutex());
    return Tree().capture;
}

// There is one pointer and nothing draws it: the calls keep their state and
// generate no input.
extern "C" HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) {
    // Any id names a cursor; the handle only has to be usable with SetCursor.
    return (HCURSOR)(0x10000 | (uintptr_t)(ULONG_PTR)name);
}

extern "C" HCURSOR SetCursor(HCURSOR cursor) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    HCURSOR previous = Tree().cursorShape;
    Tree().cursorShape = cursor;
    return previous;
}

extern "C" BOOL SetCursorPos(int x, int y) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    Tree().cursor = POINT{x, y};
    return TRUE;
}

extern "C" BOOL GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    std::lock_guard<std::mutex> lock(KernelMutex());
    *point = Tree().cursor;
    return TRUE;
}

extern "C" int ShowCursor(BOOL show) {
    std::lock_guard<std::mutex> lock(KernelMutex());
    return Tree().cursorShown += show ? 1 : -1;
}
