// CPageOverlay: a full-screen window over its page that shows the screen as
// it was when the overlay was shown, dimmed to a fifth, with a message box
// (kOverlayBoxImageId) centred on it: a title above a message. It is the safety-key
// notice and the message that blocks a page; it ignores touches, which so
// never reach the page below. Each page owns one (CPageWnd). GUI thread.
#pragma once

#include "BaseWnd.h"
#include "foundation/TextElement.h"

#include <string>

class CImage;
class CTextStyle;

constexpr int kOverlayBoxImageId = 137;
constexpr double kOverlayDim = 0.2;

class CPageOverlay : public CTimerWnd {
public:
    CPageOverlay();

    void SetTextStyles(CTextStyle* titleStyle, CTextStyle* messageStyle);
    // Takes both texts and the screen as it is now, then shows the overlay
    // on top and repaints it: a later paint shows the same picture until the
    // next ShowMessage.
    void ShowMessage(const std::wstring& title, const std::wstring& message);
    void ShowMessageIds(int titleId, int messageId);
    void DrawContent(HDC dc) override;

    const CTextElement& GetTitle() const { return _title; }
    const CTextElement& GetMessage() const { return _message; }

private:
    // The box's top-left corner, centred on the screen.
    POINT BoxOrigin();

    CImage* _boxImage;
    CTextElement _title;
    CTextElement _message;
};
