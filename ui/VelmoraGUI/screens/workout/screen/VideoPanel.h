// CVideoWindow and CVideoPanel: the workout page's panel for the iPod and
// AV source's video (the workout media panel): a video window in the video
// key colour, through which the display shows the video, over the panel
// picture with four buttons.
//
// The window reports the rectangle the video is to fill to its parent, the
// panel, by WM_MEDIA_SET_VIDEO_RECT (wParam a RECT* that outlives the
// message, lParam 1 in full screen), and the panel passes it on to the page
// and follows it: a tap on the window takes the video full screen, the next
// one back. The panel's buttons post WM_VIDEO_PANEL_SOURCE, WM_REMOTE_KEY
// (codes 1 and 0) and WM_VIDEO_PANEL_CLOSED (after hiding the panel) to the
// page. GUI thread.
#pragma once

#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>

class CImage;

class CVideoWindow : public CTimerWnd {
public:
    CVideoWindow();

    // The window on `parent`, not full screen.
    virtual BOOL CreateAt(CWnd* parent, int x, int y, int width, int height);
    // Shown at its place at the bottom, its rectangle reported.
    void Show() override;
    // Only when full screen: back to its place, the media window's video
    // rectangle reported.
    void LeaveFullScreen();
    void OnLButtonUp(UINT flags, CPoint point) override;
    void DrawContent(HDC dc) override;

    bool IsFullScreen() const { return _fullScreen; }
    const RECT& GetVideoRect() const { return _videoRect; }

private:
    void Report(const RECT* rect, bool fullScreen);
    void PlaceAt(const RECT& rect, const CWnd* order);

    CImage* _image;
    bool _fullScreen;
    RECT _placeRect;
    RECT _videoRect;
};

class CVideoPanel : public CTimerWnd {
public:
    enum Button { kSource = 0, kNextKey = 1, kPreviousKey = 2, kClose = 3 };

    CVideoPanel();

    virtual BOOL CreateAt(CWnd* parent, int x, int y, int width, int height);
    // The panel, its window and its buttons.
    void Show() override;
    void DrawContent(HDC dc) override;
    afx_msg LRESULT OnButton(WPARAM button, LPARAM index);
    afx_msg LRESULT OnVideoRect(WPARAM rect, LPARAM fullScreen);

    CVideoWindow& Window() { return _window; }
    CImageButton& GetButton(int index) { return _buttons[(size_t)index]; }

    DECLARE_MESSAGE_MAP()

private:
    void PostToParent(UINT message, WPARAM wParam, LPARAM lParam);

    std::array<CImageButton, 4> _buttons;
    CVideoWindow _window;
    CImage* _panelImage;
};
