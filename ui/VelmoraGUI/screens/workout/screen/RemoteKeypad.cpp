// CRemoteKeypad.
#include "RemoteKeypad.h"

#include "WorkoutMessages.h"
#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "foundation/layout/StaticTables.h"

#include "gui/CPaintDC.h"

namespace {

// Lays out a window of 21 buttons and turns a click into a code posted to the parent. Create
// numbers the buttons and places them from the layout metrics; a click arrives in OnButton as
// WM_BUTTON_CLICK with that number in lParam, and CodeOf looks up the code. Because the code is
// posted, the parent handles it after OnButton has returned. Create makes no call to show the
// buttons, so Show has to do it after showing the window.
constexpr int kBackground = 715;
constexpr int kKeyImages[2] = {674, 675};
// The last three buttons: index and images.
struct ExtraButton {
    int index, normal, pressed;
};
// The index is the number a click reports, not the place in _buttons. Two buttons share index 18
// and so post the same code, 6; index 19 posts 4.
constexpr ExtraButton kExtraButtons[3] = {{19, 264, 261}, {18, 644, 645}, {18, 676, 677}};
// Codes of keys 0 to 19: digits 11 to 20, "." 21, then CH+, ON, V-, M, V+,
// OFF, CH-, the close keys and the confirm key.
constexpr int kCodes[20] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 1, 7, 2, 5, 3, 9, 0, 6, 4};
constexpr int kKeyStyle = 51, kTextStyle = 58;

}  // namespace

BEGIN_MESSAGE_MAP(CRemoteKeypad, CTimerWnd)
ON_MESSAGE(WM_BUTTON_CLICK, &CRemoteKeypad::OnButton)
END_MESSAGE_MAP()

CRemoteKeypad::CRemoteKeypad() { SetPaintUnder(PaintUnder::kParent); }

// 0 is a real code (index 17), so "none" has to be negative: CodeOf(10) is 21, CodeOf(20) is -1.
int CRemoteKeypad::CodeOf(int index) { return index >= 0 && index < 20 ? kCodes[index] : -1; }

BOOL CRemoteKeypad::Create(CWnd* parent, int left, int top, int right, int bottom) {
    const BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    SetBackgroundImage(GetImage(g_imageModule, kBackground));
    const auto& places = g_layoutMetrics->workout.remoteKeys;
    for (int k = 0; k < kRemoteKeyCount; ++k) {
        CImageButton& key = _buttons[(size_t)k];
        key.Create(this, g_imageModule, kKeyImages[0], kKeyImages[1], places[(size_t)k].x, places[(size_t)k].y, k);
        key.CreateCaptionText(g_remoteKeyLabels[(size_t)k], TextStyle(kKeyStyle), kCaptionInside, 0, 0);
        AddButton(&key);
    }
    // These follow the labelled keys in both _buttons and places, so a change of kRemoteKeyCount
    // moves them in both.
    for (int i = 0; i < 3; ++i) {
        CImageButton& b = _buttons[(size_t)kRemoteKeyCount + (size_t)i];
        const POINT at = places[(size_t)kRemoteKeyCount + (size_t)i];
        b.Create(this, g_imageModule, kExtraButtons[i].normal, kExtraButtons[i].pressed, at.x, at.y,
                 kExtraButtons[i].index);
        AddButton(&b);
    }
    _buttons.back().CreateCaptionText(L"", TextStyle(kKeyStyle), kCaptionInside, 0, 0);
    _text.SetTextStyle(TextStyle(kTextStyle));
    const POINT text = g_layoutMetrics->workout.remoteKeypadText;
    _text.SetPosition(text.x, text.y, kAnchorCentreMiddle, kTextCentreMiddle);
    return created;
}

void CRemoteKeypad::Show() {
    CBaseWnd::Show();
    for (CImageButton& b : _buttons) b.Show();
}

void CRemoteKeypad::DrawContent(HDC back) {
    RECT drawn;
    _text.Draw(&drawn, back, 0, 0);
}

LRESULT CRemoteKeypad::OnButton(WPARAM, LPARAM index) {
    const int code = CodeOf((int)index);
    if (code >= 0 && GetParent()) GetParent()->PostMessage(WM_REMOTE_KEY, (WPARAM)code, 0);
    return 0;
}
