// CEntryDisplay: the one-line value display of the entry pad's number entry:
// "prefix: value" (the value alone without a prefix) with a '_' cursor that
// blinks every second (TIMER_ENTRY_DISPLAY_BLINK, started by Create). SetText sets the value
// and redraws at once; SetValueText sets the prefix. GUI thread.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/controls/windows/BaseWnd.h"

#include <string>

constexpr UINT_PTR TIMER_ENTRY_DISPLAY_BLINK = 1000;

class CTextStyle;

class CEntryDisplay : public CTimerWnd {
public:
    CEntryDisplay();
    ~CEntryDisplay() override;

    using CBaseWnd::Create;
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    void SetText(const std::wstring& value);
    void SetValueText(const std::wstring& prefix);
    void SetTextStyle(CTextStyle* style);

    const std::wstring& GetValue() const { return _value; }
    bool IsCursorOn() const { return _cursorOn; }
    // What the paint draws now.
    std::wstring ShownText() const;

    void DrawContent(HDC dc) override;
    afx_msg void OnTimer(UINT_PTR id);

    DECLARE_MESSAGE_MAP()

private:
    void Redraw();

    CTextElement _text;
    std::wstring _value;
    bool _cursorOn;
    std::wstring _prefix;
};

// `text` with `count` copies of `character` appended.
std::wstring AppendRepeated(const std::wstring& text, int count, wchar_t character);
