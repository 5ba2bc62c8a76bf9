// The zoom that the message popup and the zoom popup share: seven frames
// that grow a composed box out of the point that was touched, or shrink it
// back there, and the 60-second automatic close of both.
//
// A frame is the screen as it was before the popup showed (g_screenCapture)
// with the box stretched into the frame's rectangle over it, KEY_COLOR
// see-through, copied to the popup's full-screen window and handed to the
// display at once (GdiFlush): all seven frames are drawn inside one message,
// and the display would otherwise show only the last. The first frame
// reaches the window whole; from the second on, only what changed (where
// the box was and where it is now) is composed again and copied. There is
// no delay between frames; the zoom lasts as long as its drawing. GUI
// thread.
#pragma once

#include "foundation/MemoryDC.h"

#include "gui/Windows.h"

#include <array>

// Both popups close themselves this long after an animated opening.
constexpr UINT_PTR TIMER_POPUP_AUTOCLOSE = 2;
constexpr UINT kPopupAutoCloseMs = 60000;

constexpr int kPopupFrameCount = 7;
using PopupZoomTable = std::array<float, kPopupFrameCount>;

// How far each frame moves, in steps of the way from the touched point to
// the box (a step is an eighth of it for the message popup, a seventh for
// the zoom popup); the last entry is never read, that frame is the box.
constexpr PopupZoomTable kMessagePopupZoom = {0.25f, 1.0f / 3.0f, 0.5f, 1.0f, 2.0f, 3.0f, 4.0f};
constexpr PopupZoomTable kZoomPopupZoom = {0.25f, 1.0f / 3.0f, 0.5f, 1.0f, 2.0f, 2.0f, 4.0f};
constexpr float kMessagePopupStep = 0.125f;
constexpr float kZoomPopupStep = 0.14285715f;  // a seventh, as a float

// The frames in the order they are drawn. Opening (direction +1): from the
// empty rectangle at `start`, each frame moves by t x one step of the way and
// grows by t x one step of the box's size (t from the table, float products
// truncated toward zero, cumulative), and the seventh is exactly the box.
// Closing (-1): the box first, then the same steps backwards, shrinking
// towards `start`.
std::array<RECT, kPopupFrameCount> PopupZoomFrames(POINT start, const RECT& box, float step,
                                                   const PopupZoomTable& table, int direction);

// The screen capture's top-left width x height into dc, and `box` over it
// stretched into `frame`, KEY_COLOR see-through.
void ComposeOverCapture(HDC dc, int width, int height, CMemoryDC& box, const RECT& frame);
// A zoom's frames composed one after another and copied to `window` (a DC of
// the popup's full-screen window, width x height): the first one whole, each
// later one where it differs from the frame before.
class CPopupZoomPlay {
public:
    CPopupZoomPlay(HDC window, int width, int height, CMemoryDC& box);
    // The next frame, with the box in `frame`, on the window.
    void DrawFrame(const RECT& frame);

private:
    HDC _window;
    int _width, _height;
    CMemoryDC& _box;
    CMemoryDC _composed;
    RECT _lastBox{};
    bool _first = true;
};

// Every frame composed, copied to the popup's full-screen window (width x
// height) and handed to the display.
void PlayPopupZoom(HWND popup, int width, int height, CMemoryDC& box, const std::array<RECT, kPopupFrameCount>& frames);
