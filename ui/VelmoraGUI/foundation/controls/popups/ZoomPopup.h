// CZoomPopup: the heart-rate zone chart, a box with a title and a table of
// four columns and six rows (target range by intensity, duration, an example
// for a 30-year-old, whom each zone suits) that grows out of the information
// button that was touched, stays until any touch is released on it or 60
// seconds pass, and shrinks back into that point.
//
// The menu-screen base owns one for the menu screens, the workout screen its
// own; each creates it as a hidden full-screen child (touches outside the box
// close it too). Each zoom runs inside one message (PopupZoom.h), its own
// WM_POPUP_OPEN or WM_POPUP_CLOSE, which Open and Close post to its window,
// as the message popup's do; its paint only shows the still box. GUI thread
// only.
#pragma once

#include "foundation/MemoryDC.h"
#include "foundation/TextElement.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/layout/LayoutMetrics.h"

#include <array>

class CImage;

constexpr int kZoomBoxImageId = 117;
constexpr int kZoomTitleId = 129;

class CZoomPopup : public CTimerWnd {
public:
    CZoomPopup();

    using CTimerWnd::Create;
    // A hidden child over the whole screen.
    BOOL Create(CWnd* parent);
    // Takes the screen, composes the box and shows the popup; its
    // WM_POPUP_OPEN grows the box out of (x, y).
    void Open(int x, int y);
    // Only Open shows the popup: shown otherwise it would show a box it
    // never composed over a screen it never took.
    void Show() override;
    // Only when no close is under way: its WM_POPUP_CLOSE shrinks the box
    // back and hides the popup.
    void Close();

    // The base's, then the title reloads and the window repaints.
    void RedrawButtons() override;
    void DrawContent(HDC dc) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

    const RECT& GetBoxRect() const { return _boxRect; }
    // The point the box grows out of and shrinks back into.
    const POINT& GetStart() const { return _start; }
    const CTextElement& GetItem(int k) const { return _items[k]; }
    const CTextElement& GetTitle() const { return _titleText; }
    bool IsClosing() const { return _closing != 0; }

    // String id of table cell k (column k / 6, row k % 6): the column's
    // header in row 0, below it the column's strings from the bottom row up.
    static int ItemStringId(int k);

    DECLARE_MESSAGE_MAP()
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnPopupOpen(WPARAM, LPARAM);
    afx_msg LRESULT OnPopupClose(WPARAM, LPARAM);

private:
    void ComposeBox();
    // The seven frames of the zoom (+1 growing, -1 shrinking) on the window.
    void Play(int direction);

    CImage* _boxImage;
    std::array<CTextElement, kZoomItemCount> _items;
    CTextElement _titleText;
    POINT _start;
    RECT _boxRect;
    CMemoryDC _boxSurface;
    bool _opening;  // its WM_POPUP_OPEN is still to come
    bool _closing;  // its WM_POPUP_CLOSE is still to come
};
