// CInfoPopup.
#include "InfoPopup.h"

#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/popups/PopupPictures.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"
#include "records/User.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

#include <string>

namespace {

constexpr int kDecoration = 718;
constexpr int kTitleString = 155;
// Row r takes string 516 + r, so the four captions must keep the consecutive ids 516 to 519.
constexpr int kFirstCaption = 516;
constexpr int kTextStyle = 4;
constexpr int kCloseIndex = 0;

}  // namespace

BEGIN_MESSAGE_MAP(CInfoPopup, CTimerWnd)
ON_MESSAGE(WM_BUTTON_CLICK, &CInfoPopup::OnButton)
END_MESSAGE_MAP()

CInfoPopup::CInfoPopup() : _figures{}, _decoration(nullptr), _users(nullptr) {
    SetPaintUnder(PaintUnder::kParent);
    SetDrawToIncludesParent(true);
    // Create takes the window's size from this image, so it has to be set before Create runs.
    SetBackgroundImage(GetImage(g_imageModule, kPopupBoxImage));
    _decoration = GetImage(g_imageModule, kDecoration);
}

// With a 1280 by 800 screen, a 600 by 400 box and a shift of 100, left is 340 - 100 = 240 and top
// is 200.
BOOL CInfoPopup::Create(CWnd* parent) {
    const InfoPopupMetrics& m = g_layoutMetrics->menu.infoPopup;
    CImage* box = GetBackgroundImage();
    const int w = box->GetWidth(), h = box->GetHeight();
    const int left = (CSystemSettings::GetScreenWidth() - w) / 2 - m.shiftLeft;
    const int top = (CSystemSettings::GetScreenHeight() - h) / 2;
    BOOL created = CBaseWnd::Create(parent, left, top, left + w, top + h);
    CTextStyle* style = TextStyle(kTextStyle);
    _title.SetStringId(kTitleString, style, 0xFFFFFFFF);
    _title.SetPosition(w / 2, m.titleY, kAnchorCentreTop, kTextCentreTop);
    AddReloadable(&_title);
    for (int r = 0; r < 4; ++r) {
        // Captions end at the middle of the box and values start valueGap to its right, so the two
        // columns stay aligned whatever the text lengths.
        _captions[(size_t)r].SetStringId(kFirstCaption + r, style, 0xFFFFFFFF);
        _captions[(size_t)r].SetPosition(w / 2, m.rowY[(size_t)r], kAnchorRightMiddle, kTextRightMiddle);
        AddReloadable(&_captions[(size_t)r]);
        _values[(size_t)r].SetTextStyle(style);
        _values[(size_t)r].SetPosition(w / 2 + m.valueGap, m.rowY[(size_t)r], kAnchorLeftMiddle, kTextLeftMiddle);
    }
    _close.Create(this, g_imageModule, kPopupCloseImage, kPopupClosePressedImage, m.closeButton.x, m.closeButton.y,
                  kCloseIndex);
    AddButton(&_close);
    return created;
}

// Without a user list, or when the current user is not in it, all four figures become 0 rather
// than keeping those of an earlier user.
void CInfoPopup::RefreshFigures() {
    CUser user;
    const bool found = _users && CUsers::CopyUser(_users, _systemSettings.GetCurrentUser(), user);
    for (int i = 0; i < 3; ++i) _figures[(size_t)i] = found ? user._caloriesAnswer[i] : 0;
    // Stored figures 500, 2000 and 1800 give 2000 - 1800 + 500 = 700.
    _figures[3] = _figures[1] - _figures[2] + _figures[0];
    for (int i = 0; i < 4; ++i) _values[(size_t)i].SetText(std::to_wstring(_figures[(size_t)i]));
}

void CInfoPopup::Show() {
    // Read before the window shows, so that its first painting already has the current figures.
    RefreshFigures();
    _close.Show();
    CBaseWnd::Show();
    BringWindowToTop();
    // Also repaints a popup that was already visible when Show was called again.
    Invalidate();
}

LRESULT CInfoPopup::OnButton(WPARAM, LPARAM index) {
    if ((int)index == kCloseIndex) Hide();
    return 0;
}

void CInfoPopup::DrawContent(HDC back) {
    RECT drawn;
    _title.Draw(&drawn, back, 0, 0);
    for (CTextElement& caption : _captions) caption.Draw(&drawn, back, 0, 0);
    for (CTextElement& value : _values) value.Draw(&drawn, back, 0, 0);
    const POINT at = g_layoutMetrics->menu.infoPopup.decoration;
    // Drawn last, so it lies over any text it overlaps.
    _decoration->Draw(back, at.x, at.y, true);
}
