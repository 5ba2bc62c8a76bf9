// A page that is not built yet.
#include "PlaceholderPage.h"

#include "ConsoleMessages.h"
#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/LayoutMetrics.h"
#include "gui/CPaintDC.h"

namespace {

// The menu pages' Back button.
constexpr int kBackNormal = 521;
constexpr int kBackPressed = 520;
// Centred, anchored on its middle.
constexpr int kCentred = 2 | 16;
// Equal to kCentred (both are 18), but SetPosition takes the two as separate arguments.
constexpr int kCentredText = 16 | 2;
constexpr int kNameStyle = 5;
constexpr int kStatusStyle = 4;

}  // namespace

BEGIN_MESSAGE_MAP(CPlaceholderPage, CPageWnd)
ON_MESSAGE(WM_BUTTON_CLICK, &CPlaceholderPage::OnButtonClick)
END_MESSAGE_MAP()

CPlaceholderPage::CPlaceholderPage(CWnd* parent, const wchar_t* className, int backgroundImageId)
    : CPageWnd(parent), _className(className), _name(_className, TextStyle(kNameStyle)),
      _status(std::wstring(), TextStyle(kStatusStyle)) {
    SetBackground(backgroundImageId);
    // On a page of 1368 x 768 the name is anchored at (684, 354) and the status at (684, 414).
    _name.SetPosition(GetWidth() / 2, GetHeight() / 2 - 30, kCentred, kCentredText);
    _status.SetPosition(GetWidth() / 2, GetHeight() / 2 + 30, kCentred, kCentredText);
    // Without layout metrics the button goes to (20, 20), so the page can still be left.
    const POINT back = g_layoutMetrics ? g_layoutMetrics->menu.navButtons[kPlaceholderBackIndex] : POINT{20, 20};
    _back.Create(this, g_imageModule, kBackNormal, kBackPressed, back.x, back.y, kPlaceholderBackIndex);
    AddButton(&_back);
}

void CPlaceholderPage::Show() {
    _back.Show();
    CPageWnd::Show();
}

// The CPaintDC is made before the early return: it validates the window, and without it WM_PAINT
// would keep coming.
void CPlaceholderPage::OnPaint() {
    CPaintDC dc(this);
    if (!g_backBuffer) return;
    HDC back = g_backBuffer->GetHdc();
    // The back buffer may still hold an earlier drawing, so the page is filled with black when no
    // background was painted.
    if (!PaintBackground(0, 0, GetWidth(), GetHeight(), back)) FillRectColor(back, RECT{0, 0, GetWidth(), GetHeight()}, 0);
    RECT used;
    _name.Draw(&used, back, 0, 0);
    _status.Draw(&used, back, 0, 0);
    BitBlt(dc.m_hDC, 0, 0, GetWidth(), GetHeight(), back, 0, 0, SRCCOPY);
}

// Other indexes are ignored. The message is posted, so this handler has returned before the parent
// leaves the page.
LRESULT CPlaceholderPage::OnButtonClick(WPARAM, LPARAM index) {
    if (index == kPlaceholderBackIndex)
        if (CWnd* parent = GetParent()) parent->PostMessage(WM_CONSOLE_BACK, 0, 0);
    return 0;
}

// Invalidates without erasing, since OnPaint covers the whole page from the back buffer.
void CPlaceholderPage::SetStatusText(const std::wstring& text) {
    _status.SetText(text);
    _status.Layout();
    Invalidate(FALSE);
}

void CPlaceholderPage::SetBackground(int imageId) {
    SetBackgroundImage(GetImage(g_imageModule, imageId));
    Invalidate(FALSE);
}
