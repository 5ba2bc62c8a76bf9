// Message maps of the class library.
//
// A class that handles messages declares DECLARE_MESSAGE_MAP() and defines
//
//   BEGIN_MESSAGE_MAP(CMyWnd, CBaseClass)
//       ON_WM_PAINT()
//       ON_WM_LBUTTONDOWN()
//       ON_MESSAGE(WM_MY_MESSAGE, &CMyWnd::OnMyMessage)
//   END_MESSAGE_MAP()
//
// A message goes to the first entry for it, looking at the class's own map
// and then each base class's map in turn up to CWnd's; with no entry it gets
// the default handling (CWnd::DefWindowProc). An ON_WM_ entry calls the
// handler of its fixed name (OnPaint, OnLButtonDown ...) on the object as the
// class named in BEGIN_MESSAGE_MAP sees it, so a virtual handler reaches the
// override of a derived class. ON_MESSAGE handlers take (WPARAM, LPARAM) and
// return LRESULT (or nothing, which answers 0); the message being handled is
// CWnd::GetCurrentMessage(). ON_PART_MESSAGE hands a message to a member
// object of the window (a part of a page) without a forwarding handler.
#pragma once

#include "core/Types.h"

#include <functional>
#include <type_traits>

class CWnd;

#define afx_msg

// Calls the handler; returns FALSE to let the search go on.
typedef BOOL (*AFX_MSGHANDLER)(CWnd* wnd, WPARAM wParam, LPARAM lParam, LRESULT* result);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    AFX_MSGHANDLER pfnHandler;  // null ends the entries
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Leaves the class's declarations that follow it protected.
#define DECLARE_MESSAGE_MAP()                       \
public:                                             \
    const AFX_MSGMAP* GetMessageMap() const override; \
                                                    \
protected:                                          \
    static const AFX_MSGMAP* GetThisMessageMap();

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                  \
        using ThisClass [[maybe_unused]] = theClass;                                   \
        using TheBaseClass = baseClass;                                                \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                          \
    {0, nullptr}};                                                                                 \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                            \
    }

// One entry: `call` is a statement on `self` (ThisClass*), wParam and lParam;
// it may set `result`.
#define AFX_MSG_ENTRY(message, call)                                                         \
    {(UINT)(message), [](CWnd* wnd, WPARAM wParam, LPARAM lParam, LRESULT* result) -> BOOL { \
         ThisClass* self = static_cast<ThisClass*>(wnd);                                      \
         (void)self;                                                                          \
         (void)wParam;                                                                        \
         (void)lParam;                                                                        \
         (void)result;                                                                        \
         call;                                                                                \
         return TRUE;                                                                         \
     }},

#define ON_WM_CREATE() AFX_MSG_ENTRY(WM_CREATE, *result = (LRESULT)self->OnCreate((LPCREATESTRUCT)lParam))
#define ON_WM_DESTROY() AFX_MSG_ENTRY(WM_DESTROY, self->OnDestroy())
#define ON_WM_MOVE() AFX_MSG_ENTRY(WM_MOVE, self->OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))
#define ON_WM_SIZE() AFX_MSG_ENTRY(WM_SIZE, self->OnSize((UINT)wParam, (int)LOWORD(lParam), (int)HIWORD(lParam)))
#define ON_WM_PAINT() AFX_MSG_ENTRY(WM_PAINT, self->OnPaint())
#define ON_WM_SHOWWINDOW() AFX_MSG_ENTRY(WM_SHOWWINDOW, self->OnShowWindow((BOOL)wParam, (UINT)lParam))
#define ON_WM_TIMER() AFX_MSG_ENTRY(WM_TIMER, self->OnTimer((UINT_PTR)wParam))
#define ON_WM_KEYDOWN() \
    AFX_MSG_ENTRY(WM_KEYDOWN, self->OnKeyDown((UINT)wParam, (UINT)LOWORD(lParam), (UINT)HIWORD(lParam)))
#define ON_WM_KEYUP() AFX_MSG_ENTRY(WM_KEYUP, self->OnKeyUp((UINT)wParam, (UINT)LOWORD(lParam), (UINT)HIWORD(lParam)))
#define ON_WM_MOUSEMOVE() AFX_MSG_ENTRY(WM_MOUSEMOVE, self->OnMouseMove((UINT)wParam, CPoint(lParam)))
#define ON_WM_LBUTTONDOWN() AFX_MSG_ENTRY(WM_LBUTTONDOWN, self->OnLButtonDown((UINT)wParam, CPoint(lParam)))
#define ON_WM_LBUTTONUP() AFX_MSG_ENTRY(WM_LBUTTONUP, self->OnLButtonUp((UINT)wParam, CPoint(lParam)))

namespace afx_detail {
template <class T, class F>
LRESULT CallMessageHandler(T* self, F handler, WPARAM wParam, LPARAM lParam) {
    if constexpr (std::is_void_v<std::invoke_result_t<F, T*, WPARAM, LPARAM>>) {
        std::invoke(handler, self, wParam, lParam);
        return 0;
    } else {
        return (LRESULT)std::invoke(handler, self, wParam, lParam);
    }
}
}  // namespace afx_detail

#define ON_MESSAGE(message, memberFxn) \
    AFX_MSG_ENTRY(message, *result = afx_detail::CallMessageHandler(self, memberFxn, wParam, lParam))

namespace afx_detail {
// A part's handler takes (WPARAM, LPARAM) or nothing; one that returns
// nothing answers 0.
template <class P, class F>
LRESULT CallPartHandler(P& part, F handler, WPARAM wParam, LPARAM lParam) {
    if constexpr (std::is_invocable_v<F, P&, WPARAM, LPARAM>) {
        return CallMessageHandler(&part, handler, wParam, lParam);
    } else if constexpr (std::is_void_v<std::invoke_result_t<F, P&>>) {
        std::invoke(handler, part);
        return 0;
    } else {
        return (LRESULT)std::invoke(handler, part);
    }
}
}  // namespace afx_detail

// `part` is a member object of the class; `handler` a member function of its
// class, which must be accessible from the window's class.
#define ON_PART_MESSAGE(message, part, handler)                   \
    AFX_MSG_ENTRY(message, *result = afx_detail::CallPartHandler( \
                               self->part, &std::remove_reference_t<decltype(self->part)>::handler, wParam, lParam))
