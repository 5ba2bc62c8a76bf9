// CWnd: attaching window objects, message maps, the library's classes.
//
// The object map has a mutex of its own, a leaf: nothing is called while it
// is held. A window is attached in the window system's creation hook, before
// WM_CREATE, by the thread that is inside CreateEx for it.
#include "gui/Afx.h"

#include "WindowState.h"
#include "core/Sync.h"
#include "gui/internal/Screen.h"

#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>

struct AfxAccess {
    static LRESULT WindowProc(CWnd* w, UINT m, WPARAM wp, LPARAM lp) { return w->WindowProc(m, wp, lp); }
    static void PostNcDestroy(CWnd* w) { w->PostNcDestroy(); }
    static void SetSuper(CWnd* w, WNDPROC proc) { w->_superProc = proc; }
    static void SetTemporary(CWnd* w) { w->_temporary = true; }
};

namespace {

struct AfxState {
    std::mutex mutex;
    // Not owned: an object enters in Attach and leaves in Detach.
    std::unordered_map<HWND, CWnd*> permanent;
    // Owned: wrappers FromHandle made for windows without an object, kept until
    // AfxWindowDestroyed.
    std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
    // Class names. A std::set does not move its strings on insertion, so the pointers handed out
    // and those in `registered` stay valid.
    std::set<std::wstring> classes;
    // The name each set of arguments was registered under: every window the
    // console makes asks again with the same arguments.
    std::map<std::tuple<UINT, HCURSOR, HBRUSH, HICON>, const wchar_t*> registered;
};

AfxState& A() {
    // Never deleted, so that static CWnd objects destroyed at exit can still look up their
    // handles.
    static AfxState* state = new AfxState;
    return *state;
}

// The object whose CreateEx is running on this thread, until the creation hook takes it.
thread_local CWnd* t_creating = nullptr;
// The message AfxWndProc is handling on this thread; Default() passes it on.
thread_local MSG t_current{};

void Attach(CWnd* wnd, HWND hwnd) {
    std::lock_guard<std::mutex> lock(A().mutex);
    wnd->m_hWnd = hwnd;
    A().permanent[hwnd] = wnd;
}

void Detach(CWnd* wnd) {
    std::lock_guard<std::mutex> lock(A().mutex);
    auto it = A().permanent.find(wnd->m_hWnd);
    // The entry goes only if it still names this object; another object's attachment to the handle
    // is left alone.
    if (it != A().permanent.end() && it->second == wnd) A().permanent.erase(it);
    wnd->m_hWnd = nullptr;
}

}  // namespace

namespace plat {

void AfxWindowCreated(WindowRecord& w) {
    CWnd* wnd = t_creating;
    if (!wnd) return;
    // Taken once: windows created from inside this one's WM_CREATE must not be attached to the
    // same object.
    t_creating = nullptr;
    Attach(wnd, w.hwnd);
    std::lock_guard<std::mutex> lock(KernelMutex());
    // A window of another class, such as a system control, is subclassed: its own procedure
    // becomes the one DefWindowProc calls. Storing AfxWndProc itself there would make unhandled
    // messages call back into WindowProc without end.
    if (w.proc != AfxWndProc) {
        AfxAccess::SetSuper(wnd, w.proc);
        w.proc = AfxWndProc;
    }
}

void AfxWindowDestroyed(HWND hwnd) {
    std::unique_ptr<CWnd> wrapper;
    {
        std::lock_guard<std::mutex> lock(A().mutex);
        auto it = A().temporary.find(hwnd);
        if (it == A().temporary.end()) return;
        // Moved out so that the wrapper is destroyed after the lock is released. Pointers
        // FromHandle gave for this window end here.
        wrapper = std::move(it->second);
        A().temporary.erase(it);
    }
    wrapper->m_hWnd = nullptr;
}

}  // namespace plat

LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (!wnd) return DefWindowProcW(hwnd, message, wParam, lParam);
    // Messages nest: a handler may send another before it returns. Restoring the outer message
    // afterwards keeps Default() right for the rest of that handler.
    MSG saved = t_current;
    t_current = MSG{hwnd, message, wParam, lParam, 0, {0, 0}};
    LRESULT result = AfxAccess::WindowProc(wnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Detached first, so that an object deleted in PostNcDestroy is no longer in the map. The
        // object must not be touched after that call; only the local result is.
        Detach(wnd);
        AfxAccess::PostNcDestroy(wnd);  // may delete the object
    }
    t_current = saved;
    return result;
}

LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    const auto key = std::make_tuple(classStyle, cursor, background, icon);
    {
        std::lock_guard<std::mutex> lock(A().mutex);
        auto known = A().registered.find(key);
        if (known != A().registered.end()) return known->second;
    }
    std::wstring name = plat::Format(L"Afx:%x:%p:%p:%p", classStyle, (void*)cursor, (void*)background, (void*)icon);
    std::lock_guard<std::mutex> lock(A().mutex);
    // The lock was dropped to build the name, so another thread may have added it meanwhile; then
    // the name is already there and is only recorded and returned.
    auto [it, added] = A().classes.insert(name);
    if (added) {
        WNDCLASSW wc{};
        wc.style = classStyle;
        wc.lpfnWndProc = AfxWndProc;
        wc.hCursor = cursor;
        wc.hbrBackground = background;
        wc.hIcon = icon;
        wc.lpszClassName = it->c_str();
        // Already registered by this process (the set is per library load) is fine too.
        if (!RegisterClassW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            // Taken out again so that a later call with the same arguments tries the registration
            // anew.
            A().classes.erase(it);
            return nullptr;
        }
    }
    A().registered[key] = it->c_str();
    return it->c_str();
}

BOOL AfxWinInit(HINSTANCE, HINSTANCE, LPWSTR, int) {
    SIZE screen = plat::ScreenSize();
    return screen.cx > 0 && screen.cy > 0 ? TRUE : FALSE;
}

// ---- CWnd ----

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // Only the permanent object of a window takes the window with it; a temporary wrapper leaves
    // it standing.
    if (_temporary || !m_hWnd || FromHandlePermanent(m_hWnd) != this) return;
    // Messages sent while the window goes reach this object as a CWnd: the
    // derived parts are gone already.
    if (GetWindowThreadProcessId(m_hWnd, nullptr) == GetCurrentThreadId()) ::DestroyWindow(m_hWnd);
    // WM_NCDESTROY normally detaches the object already. A handle still here, such as that of
    // another thread's window, must leave the map before the object is gone.
    if (m_hWnd) Detach(this);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    if (!hwnd) return nullptr;
    std::lock_guard<std::mutex> lock(A().mutex);
    auto it = A().permanent.find(hwnd);
    return it == A().permanent.end() ? nullptr : it->second;
}

// Gives the permanent object, else a temporary wrapper that the map owns: repeated calls return
// the same one, and the caller must not delete it or keep it beyond the window's life.
CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!hwnd) return nullptr;
    if (CWnd* wnd = FromHandlePermanent(hwnd)) return wnd;
    if (!IsWindow(hwnd)) return nullptr;
    std::lock_guard<std::mutex> lock(A().mutex);
    std::unique_ptr<CWnd>& slot = A().temporary[hwnd];
    if (!slot) {
        slot.reset(new CWnd());
        slot->m_hWnd = hwnd;
        AfxAccess::SetTemporary(slot.get());
    }
    return slot.get();
}

const MSG* CWnd::GetCurrentMessage() { return &t_current; }

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
    // The end of every chain that reaches it: the null handler stops the entry loop in OnWndMsg
    // and the null base function stops the map loop.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  CCreateContext*) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
    // A child window's id travels in the menu parameter. The rectangle becomes a position and
    // size: {10, 20, 110, 70} is 100 x 50 at (10, 20).
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, (HMENU)(UINT_PTR)id, param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
    // One object holds one window: a second would overwrite the handle while the first stays in
    // the map.
    if (m_hWnd) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // CREATESTRUCT lists height before width and y before x. PreCreateWindow may change any field,
    // so the creation below reads cs, not the arguments.
    CREATESTRUCT cs{param, nullptr, idOrMenu, parent, height, width, y, x, (LONG)style, windowName, className, exStyle};
    if (!PreCreateWindow(cs)) return FALSE;
    if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(0);
    CWnd* outer = t_creating;
    t_creating = this;
    HWND hwnd = CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // Also needed when creation fails before the hook: a leftover pointer would be attached to the
    // next window this thread makes.
    t_creating = outer;
    if (!hwnd) {
        // The creation can fail after the hook attached the object; it must not keep that handle.
        if (m_hWnd) Detach(this);
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Goes from the most derived map to its bases. A handler returning FALSE declines the message:
    // the search continues with the next matching entry, the result set to 0 again.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfnHandler; ++e) {
            if (e->nMessage != message) continue;
            *result = 0;
            if (e->pfnHandler(this, wParam, lParam, result)) return TRUE;
        }
    }
    return FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (_superProc) return _superProc(m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() { return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam); }

void CWnd::ClientToScreen(LPRECT rect) const {
    // Moves the rectangle by the screen position of the client origin and keeps its size: with the
    // origin at (100, 50), {0, 0, 20, 10} becomes {100, 50, 120, 60}.
    POINT o{0, 0};
    ::ClientToScreen(m_hWnd, &o);
    ::OffsetRect(rect, o.x, o.y);
}

void CWnd::ScreenToClient(LPRECT rect) const {
    POINT o{0, 0};
    ::ClientToScreen(m_hWnd, &o);
    ::OffsetRect(rect, -o.x, -o.y);
}

void CWnd::GetWindowText(CString& text) const {
    // One more than the length, for the terminating null; ReleaseBuffer then cuts the text there.
    int length = ::GetWindowTextLengthW(m_hWnd);
    ::GetWindowTextW(m_hWnd, text.GetBufferSetLength(length + 1), length + 1);
    text.ReleaseBuffer();
}

// The caller owns the returned object and gives it back through ReleaseDC of the same window,
// which deletes it.
CDC* CWnd::GetDC() {
    HDC hdc = ::GetDC(m_hWnd);
    if (!hdc) return nullptr;
    CDC* dc = new CDC;
    dc->Attach(hdc);
    return dc;
}

int CWnd::ReleaseDC(CDC* dc) {
    if (!dc) return 0;
    // Detach takes the handle out first, so the wrapper no longer holds it when it is deleted.
    int released = ::ReleaseDC(m_hWnd, dc->Detach());
    delete dc;
    return released;
}
