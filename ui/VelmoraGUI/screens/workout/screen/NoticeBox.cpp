// CNoticeBox.
#include "NoticeBox.h"

#include "WorkoutStyles.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

#include <algorithm>

namespace {

// The measuring rectangle's height: taller notices are cut there.
constexpr int kMeasureHeight = 400;
constexpr int kMargin = 10;
constexpr COLORREF kBlack = 0x000000;

}  // namespace

CNoticeBox::CNoticeBox() : _maximumWidth(0) { SetPaintUnder(PaintUnder::kNothing); }

CNoticeBox::~CNoticeBox() = default;

BOOL CNoticeBox::Create(CWnd* parent, int left, int top, int right, int bottom) {
    _text.SetTextStyle(TextStyle(workoutstyles::kNotice));
    const BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    _maximumWidth = right - left;
    return created;
}

// Takes the text only: the box keeps its old size and place until Show measures again.
void CNoticeBox::SetText(const std::wstring& text) { _text.SetText(text); }

void CNoticeBox::Show() {
    // The wrapped text's size within the widest box: one line as wide as it
    // is, a longer text as wide as its longest wrapped line.
    const int width = std::min(_text.GetTextWidth(), _maximumWidth);
    // An empty text has width 0; it is measured at 1 so that the wrapping width is never zero.
    const int height = std::min(_text.MeasureWrapped(std::max(width, 1)), kMeasureHeight);
    const int screenWidth = CSystemSettings::GetScreenWidth(), screenHeight = CSystemSettings::GetScreenHeight();
    // The right edge is the left one plus the whole width, which keeps the odd pixel: on a screen
    // 1000 wide a text of 201 gives 390 to 611, that is 201 and two margins.
    const RECT box{screenWidth / 2 - width / 2 - kMargin, screenHeight / 2 - height / 2 - kMargin,
                   screenWidth / 2 - width / 2 + width + kMargin, screenHeight / 2 - height / 2 + height + kMargin};
    _windowRect = box;
    SetWindowPos(&CWnd::wndTop, box.left, box.top, box.right - box.left, box.bottom - box.top, 0);
    // In the box's own coordinates: in a box 221 wide the text has 10 to 211, just the width
    // measured above.
    _text.SetBoundingRect(kMargin, kMargin, box.right - box.left - kMargin, box.bottom - box.top - kMargin,
                          kAnchorCentreMiddle, kTextCentreMiddle);
    CBaseWnd::Show();
    Invalidate(FALSE);
}

void CNoticeBox::DrawContent(HDC back) {
    // Nothing is painted under this window, so the fill has to cover all of it.
    FillRectColor(back, RECT{0, 0, GetWidth(), GetHeight()}, kBlack);
    RECT drawn;
    _text.Draw(&drawn, back, 0, 0);
}
