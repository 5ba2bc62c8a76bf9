// CSidePanel: a strip with two buttons and a tab that the workout page
// creates and hides at once; no view shows it. While the page's controls
// are unlocked it is active: a tap on its tab hides it and posts
// WM_SIDE_PANEL_CLOSED, and its buttons post WM_SIDE_PANEL_BUTTON1 and
// WM_SIDE_PANEL_BUTTON2, on which the page takes no action. GUI thread.
#pragma once

#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>

class CSidePanel : public CTimerWnd {
public:
    CSidePanel();
    ~CSidePanel() override;

    using CBaseWnd::Create;
    // The window over background image kBackground, its two buttons shown.
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    // While active, both buttons drop their pressed look.
    void OnMouseMove(UINT flags, CPoint point) override;
    afx_msg LRESULT OnButton(WPARAM button, LPARAM index);

    void SetActive(bool active) { _active = active; }
    bool IsActive() const { return _active; }
    CImageButton& Button(int index) { return _buttons[(size_t)index]; }

    DECLARE_MESSAGE_MAP()

private:
    void Post(UINT message);

    // Index 0 is never created: the buttons keep their indices 1 and 2.
    std::array<CImageButton, 3> _buttons;
    bool _active;
};
