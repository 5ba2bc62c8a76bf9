// CRemoteKeypad: the workout page's keypad of an outside device (the
// workout button panel): 18 labelled keys, a confirm key and two close keys,
// each posting its code in WM_REMOTE_KEY to the page. Nothing in the console
// receives the codes; the page makes the keypad in its side-panel rectangle
// and only ever hides it. GUI thread.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/controls/windows/ImageButton.h"

#include <array>

constexpr int kRemoteButtonCount = 21;  // the 18 keys, then 19, 18 and 18 again

class CRemoteKeypad : public CTimerWnd {
public:
    CRemoteKeypad();

    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    void Show() override;
    void DrawContent(HDC dc) override;
    afx_msg LRESULT OnButton(WPARAM button, LPARAM index);

    // The code a button index posts; -1 for none.
    static int CodeOf(int index);
    CImageButton& GetButton(int i) { return _buttons[(size_t)i]; }

    DECLARE_MESSAGE_MAP()

private:
    CTextElement _text;
    std::array<CImageButton, kRemoteButtonCount> _buttons;
};
