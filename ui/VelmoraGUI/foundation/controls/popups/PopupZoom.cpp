// The popups' zoom.
#include "PopupZoom.h"

#include "foundation/MemoryDC.h"

std::array<RECT, kPopupFrameCount> PopupZoomFrames(POINT start, const RECT& box, float step,
                                                   const PopupZoomTable& table, int direction) {
    const float stepX = (float)(box.left - start.x) * step, stepY = (float)(box.top - start.y) * step;
    const float stepW = (float)(box.right - box.left) * step, stepH = (float)(box.bottom - box.top) * step;
    constexpr int kLast = kPopupFrameCount - 1;
    std::array<RECT, kPopupFrameCount> frames{};
    RECT frame = direction > 0 ? RECT{start.x, start.y, start.x, start.y} : box;
    for (int i = 0; i < kPopupFrameCount; ++i) {
        const int at = direction > 0 ? i : kLast - i;
        if (at == kLast) {
            frame = box;
        } else {
            const float t = (float)direction * table[at];
            OffsetRect(&frame, (int)(t * stepX), (int)(t * stepY));
            frame.right += (LONG)(t * stepW);
            frame.bottom += (LONG)(t * stepH);
        }
        frames[i] = frame;
    }
    return frames;
}

void ComposeOverCapture(HDC dc, int width, int height, CMemoryDC& box, const RECT& frame) {
    BlitScreenCapture(dc, 0, 0, width, height);
    TransparentImage(dc, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, box.GetHdc(), 0, 0,
                     box.GetWidth(), box.GetHeight(), KEY_COLOR);
}

void PlayPopupZoom(HDC window, int width, int height, CMemoryDC& box,
                   const std::array<RECT, kPopupFrameCount>& frames) {
    // Each frame reaches the window whole.
    CMemoryDC frameSurface(width, height);
    HDC composed = frameSurface.GetHdc();
    for (const RECT& frame : frames) {
        ComposeOverCapture(composed, width, height, box, frame);
        BitBlt(window, 0, 0, width, height, composed, 0, 0, SRCCOPY);
        GdiFlush();
    }
}
