// The home page's paint: over its background, the Wi-Fi icon and the outside
// captions; out of order, the dimmed notice alone. The caption styles by
// language and screen, and the dimmed notice, are made at each show and
// language change: the paint only draws. Locked, the lock's cover
// (HomeLock.cpp) lies over the page.
#include "HomeScreen.h"

#include "KVTWifiInterface.h"
#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/wifi/WifiStatus.h"
#include "gui/CPaintDC.h"
#include "settings/SystemSettings.h"

namespace {

constexpr double kOutOfOrderDim = 0.5;
// Caption styles: button 0, then buttons 1-6 on the 10-inch screen.
constexpr int kQuickStartStyle = 1, kProgramStyle = 3;
constexpr int kJapaneseLargeQuickStartStyle = 27;
constexpr int kJapaneseTenInchQuickStartStyle = 79, kJapaneseTenInchProgramStyle = 14;
// Online with b bars shows image kNoBarsImage − b; any other count the full bars.
constexpr int kNoBarsImage = 668, kFullBarsImage = 665;

}  // namespace

void CHomeScreen::DrawContent(HDC back) {
    const int w = GetWidth(), h = GetHeight();
    if (_systemSettings.GetOutOfOrder()) {
        BitBlt(back, 0, 0, w, h, _capture.GetHdc(), 0, 0, SRCCOPY);
        return;
    }
    if (!HasBackground()) FillRectColor(back, RECT{0, 0, w, h}, 0);
    DrawWifiIcon(back);
    for (CImageButton* b : _buttons) b->DrawOutsideCaption(back, 0, 0);
}

void CHomeScreen::ComposeOutOfOrder() {
    const int w = GetWidth(), h = GetHeight();
    HDC surface = _capture.GetHdc();
    if (!PaintBackground(0, 0, w, h, surface)) FillRectColor(surface, RECT{0, 0, w, h}, 0);
    RECT used;
    _outOfOrder.Draw(&used, surface, 0, 0);
    _capture.ScaleColors(kOutOfOrderDim, w, h);
}

void CHomeScreen::ApplyCaptionStyles() {
    const bool japanese = _systemSettings.GetLanguage() == LANGUAGE_JAPANESE;
    const bool large = CSystemSettings::IsLargeScreen();
    int quickStart = kQuickStartStyle, programs = kProgramStyle;
    if (japanese) {
        quickStart = large ? kJapaneseLargeQuickStartStyle : kJapaneseTenInchQuickStartStyle;
        if (!large) programs = kJapaneseTenInchProgramStyle;
    }
    // Set only when the language changed them: a caption set again asks for
    // its button's paint again.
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
    } else if (g_wifiConnecting) {
        icon = g_pageShared._signalImages[(size_t)WifiIconFrame()];
    }
    if (!icon) return;
    const POINT at = g_layoutMetrics->workout.statusItem;
    icon->Draw(dc, at.x, at.y, true);
}

void CHomeScreen::RedrawButtons() {
    ApplyCaptionStyles();
    if (_systemSettings.GetOutOfOrder()) ComposeOutOfOrder();
    _homeButtons[kHomeQuickStart].Redraw();
    _slotButtons[4].Redraw();
    Invalidate(FALSE);
}
