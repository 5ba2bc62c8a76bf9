// The popups' zoom.
#include "PopupZoom.h"

// Works out the rectangles of a popup's opening or closing zoom and plays them over the captured
// screen. PopupZoomFrames does the arithmetic alone; PlayPopupZoom hands such a list, in order, to
// one CPopupZoomPlay, which composes off screen and copies the changed part to the window. A later
// frame relies on _lastBox and on the composed picture left by the one before, so a play serves a
// single zoom. g_screenCapture must already hold the screen beneath the popup.
std::array<RECT, kPopupFrameCount> PopupZoomFrames(POINT start, const RECT& box, float step,
                                                   const PopupZoomTable& table, int direction) {
    const float stepX = (float)(box.left - start.x) * step, stepY = (float)(box.top - start.y) * step;
    const float stepW = (float)(box.right - box.left) * step, stepH = (float)(box.bottom - box.top) * step;
    constexpr int kLast = kPopupFrameCount - 1;
    std::array<RECT, kPopupFrameCount> frames{};
    RECT frame = direction > 0 ? RECT{start.x, start.y, start.x, start.y} : box;
    for (int i = 0; i < kPopupFrameCount; ++i) {
        const int at = direction > 0 ? i : kLast - i;
        // Setting the box outright absorbs the truncation. With 80 pixels to go and a step of
        // 0.125, one step is 10 pixels and the message table moves 2, 3, 5, 10, 20 and 30,
        // reaching 70; an opening's last frame covers the remaining 10.
        if (at == kLast) {
            frame = box;
        } else {
            const float t = (float)direction * table[at];
            // OffsetRect moves all four edges, so only right and bottom then take the growth.
            OffsetRect(&frame, (int)(t * stepX), (int)(t * stepY));
            frame.right += (LONG)(t * stepW);
            frame.bottom += (LONG)(t * stepH);
        }
        frames[i] = frame;
    }
    return frames;
}

namespace {

void DrawBox(HDC dc, CMemoryDC& box, const RECT& frame) {
    TransparentImage(dc, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, box.GetHdc(), 0, 0,
                     box.GetWidth(), box.GetHeight(), KEY_COLOR);
}

}  // namespace

void ComposeOverCapture(HDC dc, int width, int height, CMemoryDC& box, const RECT& frame) {
    BlitScreenCapture(dc, 0, 0, width, height);
    DrawBox(dc, box, frame);
}

CPopupZoomPlay::CPopupZoomPlay(HDC window, int width, int height, CMemoryDC& box)
    : _window(window), _width(width), _height(height), _box(box), _composed(width, height) {}

void CPopupZoomPlay::DrawFrame(const RECT& frame) {
    const RECT screen{0, 0, _width, _height};
    HDC composed = _composed.GetHdc();
    RECT changed = screen;
    if (_first) {
        BlitScreenCapture(composed, 0, 0, _width, _height);
    } else {
        // Only the box's last place differs from the capture: it is put
        // back, and the window changes there and where the box goes.
        RECT last;
        if (IntersectRect(&last, &_lastBox, &screen))
            BitBlt(composed, last.left, last.top, last.right - last.left, last.bottom - last.top,
                   g_screenCapture.GetHdc(), last.left, last.top, SRCCOPY);
        RECT both;
        UnionRect(&both, &_lastBox, &frame);
        if (!IntersectRect(&changed, &both, &screen)) changed = RECT{};
    }
    // Drawn after the restore, which would otherwise wipe out the new box where the two places
    // overlap.
    DrawBox(composed, _box, frame);
    if (!IsRectEmpty(&changed))
        BitBlt(_window, changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top, composed,
               changed.left, changed.top, SRCCOPY);
    _lastBox = frame;
    _first = false;
}

void PlayPopupZoom(HWND popup, int width, int height, CMemoryDC& box,
                   const std::array<RECT, kPopupFrameCount>& frames) {
    HDC window = ::GetDC(popup);
    {
        CPopupZoomPlay play(window, width, height, box);
        for (const RECT& frame : frames) {
            play.DrawFrame(frame);
            GdiFlush();
        }
    }
    ::ReleaseDC(popup, window);
}
