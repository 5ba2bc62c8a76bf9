// CNoticeBox: a black box centred on the screen around one text (the sprint
// program's countdown notices), 10 pixels larger than the text on every side
// and never wider than the width it was created with. The page creates it
// hidden, sets its text and shows it on top. GUI thread; paints through the
// shared back buffer.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/controls/windows/BaseWnd.h"

class CNoticeBox : public CTimerWnd {
public:
    CNoticeBox();
    ~CNoticeBox() override;

    using CBaseWnd::Create;
    // The text's width is at most right - left.
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    void SetText(const std::wstring& text);
    // Measures the text, centres the box on the screen around it, shows it
    // on top and repaints it.
    void Show() override;

    void DrawContent(HDC dc) override;

    const CTextElement& GetText() const { return _text; }

private:
    CTextElement _text;
    int _maximumWidth;
};
