// The home page's paint: composed in the back buffer (background, caption
// styles by language and screen, the Wi-Fi icon, the outside captions) and
// copied to the screen in one blit; out of order, the dimmed notice alone;
// locked, the darkened capture again, so that nothing a closed popup left
// shows through.
#include "HomeScreen.h"

#include "KVTWifiInterface.h"
#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "gui/CPaintDC.h"
#include "settings/SystemSettings.h"

#include <algorithm>

namespace {

constexpr double kOutOfOrderDim = 0.5;
constexpr int kJapanese = 7;
// Caption styles: button 0, then buttons 1-6 on the 10-inch screen.
constexpr int kQuickStartStyle = 1, kProgramStyle = 3;
constexpr int kJapaneseLargeQuickStartStyle = 27;
constexpr int kJapaneseTenInchQuickStartStyle = 79, kJapaneseTenInchProgramStyle = 14;
// Online with b bars shows image kNoBarsImage − b; any other count the full bars.
constexpr int kNoBarsImage = 668, kFullBarsImage = 665;
constexpr int kIconFrames = 5;
// Rows of the screen darkened at a time: a band (about 250 KB on the large
// screen) stays in the cache between its capture, its scaling and its copy
// back.
constexpr int kDarkenBandRows = 64;

}  // namespace

void CHomeScreen::DrawContent(HDC back) {
    const int w = GetWidth(), h = GetHeight();
    if (_systemSettings.GetOutOfOrder()) {
        PaintOutOfOrder(back);
        return;
    }
    if (_systemSettings.ScreenIsLocked()) {
        BitBlt(back, 0, 0, w, h, _capture.GetHdc(), 0, 0, SRCCOPY);
        return;
    }
    if (!HasBackground()) FillRectColor(back, RECT{0, 0, w, h}, 0);
    ApplyCaptionStyles();
    DrawWifiIcon(back);
    for (CImageButton* b : _buttons) b->DrawOutsideCaption(back, 0, 0);
    if (_systemSettings.GetIsInClub()) _currentUserButton.Hide();
}

void CHomeScreen::PaintOutOfOrder(HDC dc) {
    const int w = GetWidth(), h = GetHeight();
    HDC surface = _capture.GetHdc();
    if (!PaintBackground(0, 0, w, h, surface)) FillRectColor(surface, RECT{0, 0, w, h}, 0);
    RECT used;
    _outOfOrder.Draw(&used, surface, 0, 0);
    _capture.ScaleColors(kOutOfOrderDim, w, h);
    BitBlt(dc, 0, 0, w, h, surface, 0, 0, SRCCOPY);
}

void CHomeScreen::ApplyCaptionStyles() {
    const bool japanese = _systemSettings.GetLanguage() == kJapanese;
    const bool large = CSystemSettings::IsLargeScreen();
    int quickStart = kQuickStartStyle, programs = kProgramStyle;
    if (japanese) {
        quickStart = large ? kJapaneseLargeQuickStartStyle : kJapaneseTenInchQuickStartStyle;
        if (!large) programs = kJapaneseTenInchProgramStyle;
    }
    // Set only when the language changed them: a caption set again asks for
    // its button's paint again, from inside this one.
    auto apply = [](CImageButton& button, CTextStyle* style) {
        if (button.GetCaption() && button.GetCaption()->GetTextStyle() != style) button.SetCaptionStyle(style);
    };
    apply(_homeButtons[kHomeQuickStart], TextStyle(quickStart));
    if (!large)
        for (int i = kHomeFirstProgram; i <= kHomeLastProgram; ++i) apply(_homeButtons[i], TextStyle(programs));
}

void CHomeScreen::DrawWifiIcon(HDC dc) {
    CImage* icon = nullptr;
    if (g_wifiConnected) {
        if (g_wifiState == KVTWifiInterface::WIFI_ONLINE)
            icon = GetImage(g_imageModule,
                            g_wifiBars >= 0 && g_wifiBars <= 3 ? kNoBarsImage - g_wifiBars : kFullBarsImage);
        else icon = g_pageShared._pendingImage;
    } else if (g_wifiConnecting && g_wifiIconFrame >= 0 && g_wifiIconFrame < kIconFrames) {
        icon = g_pageShared._signalImages[g_wifiIconFrame];
    }
    if (!icon) return;
    const POINT at = g_layoutMetrics->workout.statusItem;
    icon->Draw(dc, at.x, at.y, true);
}

void CHomeScreen::DarkenScreen(double factor) {
    const int w = GetWidth(), h = GetHeight();
    const BITMAPINFOHEADER& header = _capture.GetBitmapInfo().bmiHeader;
    // The capture is a DIB of its own: its pixels are scaled where they lie,
    // a band of rows at a time, so that each band is captured, scaled and
    // shown while it is still in the cache.
    const int rows = _capture.GetHeight();
    const size_t stride = ((size_t)header.biWidth * 3 + 3) & ~(size_t)3;
    HDC screen = ::GetDC(nullptr);
    for (int top = 0; top < rows; top += kDarkenBandRows) {
        const int bottom = std::min(rows, top + kDarkenBandRows);
        const int shownBottom = std::min(h, bottom);
        if (top < shownBottom) BitBlt(_capture.GetHdc(), 0, top, w, shownBottom - top, screen, 0, top, SRCCOPY);
        // Bottom-up: the band's last row comes first in memory.
        BITMAPINFOHEADER band = header;
        band.biHeight = bottom - top;
        ScalePixels(static_cast<BYTE*>(_capture.GetBits()) + (size_t)(rows - bottom) * stride, &band, factor);
        if (top < shownBottom) BitBlt(screen, 0, top, w, shownBottom - top, _capture.GetHdc(), 0, top, SRCCOPY);
    }
    ::ReleaseDC(nullptr, screen);
}

void CHomeScreen::RedrawButtons() {
    _homeButtons[kHomeQuickStart].Redraw();
    _slotButtons[4].Redraw();
    Invalidate(FALSE);
}
