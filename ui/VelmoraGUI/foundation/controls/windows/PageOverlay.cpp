// CPageOverlay.
#include "PageOverlay.h"

#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/LayoutMetrics.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

namespace {

// The message ends this far inside the box's right and bottom edges.
constexpr int kMessageInset = 20;

}  // namespace

// Needs g_layoutMetrics to exist. The image pointer is set before the body runs because BoxOrigin
// reads the image's size.
CPageOverlay::CPageOverlay() : _boxImage(GetImage(g_imageModule, kOverlayBoxImageId)) {
    SetPaintUnder(PaintUnder::kNothing);
    AddReloadable(_boxImage);
    const OverlayMetrics& metrics = g_layoutMetrics->overlay;
    _title.SetTextStyle(TextStyle(5));
    // The box's origin is not added here; ShowMessage places the title again with it before
    // showing the overlay.
    _title.SetPosition(metrics.overlayTextOffset.x, metrics.overlayTextOffset.y, kAnchorCentreTop, kTextCentreBottom);
    _message.SetTextStyle(TextStyle(4));
    const POINT box = BoxOrigin();
    // Box coordinates moved to the screen: with a 740-wide box on a 1368-wide screen, box.x is 684
    // - 370 = 314, so the message spans 354 to 1034.
    _message.SetBoundingRect(metrics.questionTextOrigin.x + box.x, metrics.questionTextOrigin.y + box.y,
                             _boxImage->GetWidth() - kMessageInset + box.x,
                             _boxImage->GetHeight() - kMessageInset + box.y, kAnchorLeftTop, kTextCentreMiddle);
}

POINT CPageOverlay::BoxOrigin() {
    return POINT{CSystemSettings::GetScreenWidth() / 2 - _boxImage->GetWidth() / 2,
                 CSystemSettings::GetScreenHeight() / 2 - _boxImage->GetHeight() / 2};
}

// Does not repaint, so CPageWnd calls it ahead of ShowMessage, which does.
void CPageOverlay::SetTextStyles(CTextStyle* titleStyle, CTextStyle* messageStyle) {
    _title.SetTextStyle(titleStyle);
    _message.SetTextStyle(messageStyle);
}

void CPageOverlay::ShowMessage(const std::wstring& title, const std::wstring& message) {
    _title.SetText(title);
    _message.SetText(message);
    const POINT box = BoxOrigin();
    const POINT offset = g_layoutMetrics->overlay.overlayTextOffset;
    _title.SetPosition(offset.x + box.x, offset.y + box.y, kAnchorCentreTop, kTextCentreBottom);
    // Captured before Show, so that an overlay hidden until now is not part of its own background.
    CaptureScreen(CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight());
    Show();
    BringWindowToTop();
    Invalidate();
}

void CPageOverlay::ShowMessageIds(int titleId, int messageId) {
    ShowMessage(LoadUIString(titleId), LoadUIString(messageId));
}

void CPageOverlay::DrawContent(HDC back) {
    const int width = CSystemSettings::GetScreenWidth(), height = CSystemSettings::GetScreenHeight();
    BlitScreenCapture(back, 0, 0, width, height);
    // Dimming covers the whole buffer, so it has to come after the capture and before the box and
    // texts, which keep their full brightness.
    ScaleColors(back, kOverlayDim, width, height);
    const POINT box = BoxOrigin();
    const int boxWidth = _boxImage->GetWidth(), boxHeight = _boxImage->GetHeight();
    _boxImage->DrawStretched(back, box.x, box.y, box.x + boxWidth, box.y + boxHeight, 0, 0, boxWidth, boxHeight, true);
    RECT drawn;
    _title.Draw(&drawn, back, 0, 0);
    _message.Draw(&drawn, back, 0, 0);
}
