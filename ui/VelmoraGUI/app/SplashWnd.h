// CSplashWnd: the start-up picture (kSplashImageId) over the whole screen, a
// child of the main window shown while the pages are made. A touch on it
// does nothing. The main window shows, hides and deletes it. GUI thread.
#pragma once

#include "foundation/controls/windows/BaseWnd.h"

class CImage;

constexpr int kSplashImageId = 101;

class CSplashWnd : public CTimerWnd {
public:
    // Created hidden over (0, 0, screen width, screen height) of `parent`,
    // the picture loaded.
    explicit CSplashWnd(CWnd* parent);

    // The picture opaque at (0, 0) of the back buffer, the screen's size of
    // it copied to the window.
    void DrawContent(HDC dc) override;
    // Hidden, the picture is given back to the image cache: the splash shows
    // at start-up only (a later show decodes it again).
    void Hide() override;

    DECLARE_MESSAGE_MAP()

private:
    CImage* _picture;  // the image cache's
};
