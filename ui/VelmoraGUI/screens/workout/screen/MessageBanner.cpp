// CMessageBanner.
#include "MessageBanner.h"

#include "CourseVideoWnd.h"
#include "WorkoutStyles.h"
#include "core/Debug.h"
#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"

#include "gui/CPaintDC.h"

#include <algorithm>

namespace {

// The id of the page's full background image; DrawContent copies out of it the part that lies
// under the banner.
constexpr int kPageBackground = 579;
constexpr int kInset = 5;
constexpr COLORREF kTextBoxColour = 0x0F000F;
// The dark box reaches this far beyond the text on each side and below it.
constexpr int kBoxMargin = 10;
// Mode 2 has no name here. Tests against kNormal give it the top place and the dark box as in the
// overlay, while tests against kOverlay leave it the page's background.
constexpr int kNormal = 0, kOverlay = 1;

}  // namespace

BEGIN_MESSAGE_MAP(CMessageBanner, CTimerWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

CMessageBanner::CMessageBanner() : _pageBackground(nullptr), _busy(false), _mode(kNormal) {
    SetPaintUnder(PaintUnder::kParent);
}

CMessageBanner::~CMessageBanner() {
    if (m_hWnd) KillTimer(TIMER_BANNER);
}

BOOL CMessageBanner::Create(CWnd* parent, int left, int top, int right, int bottom) {
    const BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    _busy = false;
    _mode = kNormal;
    SetPaintUnder(PaintUnder::kParent);
    _pageBackground = GetImage(g_imageModule, kPageBackground);
    LayoutText();
    return created;
}

void CMessageBanner::LayoutText() {
    _text.SetBoundingRect(kInset, kInset, GetWidth() - kInset, GetHeight() - kInset, kAnchorLeftTop, kTextCentreTop);
    // Whether the text fits depends on the rectangle, so a new layout chooses the style again.
    ChooseStyle();
}

void CMessageBanner::SetBannerText(const std::wstring& text) {
    _text.SetText(text);
    ChooseStyle();
}

// The 10-inch banner holds two lines of the banner style, fewer than some
// languages' longer messages take. In Chinese and Japanese the lines stand
// as far apart as in the other languages (CTextElement::SetStackedTextStyle).
void CMessageBanner::ChooseStyle() {
    // Each choice starts from the larger style, so a short message after a long one gets it back.
    _text.SetStackedTextStyle(TextStyle(workoutstyles::kBanner), &_stackedStyle);
    if (_text.GetText().empty()) return;
    // Both sides leave out the inset: in a banner 60 pixels high, a text that wraps to 50 keeps
    // the style and one of 51 takes the smaller one.
    if (_text.MeasureWrapped(GetWidth() - 2 * kInset) > GetHeight() - 2 * kInset)
        _text.SetStackedTextStyle(TextStyle(workoutstyles::kLongBanner), &_stackedStyle);
}

void CMessageBanner::SetWindowRect(const RECT* rect, BOOL repaint) {
    CBaseWnd::SetWindowRect(rect, repaint);
    LayoutText();
}

void CMessageBanner::ShowText(const std::wstring& text, int milliseconds, bool flush) {
    if (_busy && !flush) {
        // The text on show is not in the queue, so the limit counts waiting texts only.
        if (_queue.size() >= kBannerQueueLimit) {
            OutputDebugStringW(L"Banner: queue full, a course message is dropped\n");
            return;
        }
        _queue.push_back(Entry{text, milliseconds});
        return;
    }
    if (flush) _queue.clear();
    SetBannerText(text);
    // A negative time counts as 0. Setting a timer id that is already running replaces it, so a
    // flushing text gets its full time and not the rest of the last one's.
    SetTimer(TIMER_BANNER, (UINT)std::max(milliseconds, 0), nullptr);
    Show();
    Restack();
    _busy = true;
    Redraw();
}

void CMessageBanner::Restack() {
    const RECT& r = GetRect();
    ::SetWindowPos(m_hWnd, _mode == kNormal ? HWND_BOTTOM : HWND_TOP, r.left, r.top, r.right - r.left,
                   r.bottom - r.top, 0);
}

void CMessageBanner::OnTimer(UINT_PTR id) {
    if (id != TIMER_BANNER) return;
    // A window timer repeats until killed. The next text then starts it again with its own time.
    KillTimer(TIMER_BANNER);
    if (!_queue.empty()) {
        // A copy, because pop_front destroys the entry at the front.
        const Entry next = _queue.front();
        _queue.pop_front();
        SetBannerText(next.text);
        SetTimer(TIMER_BANNER, (UINT)std::max(next.milliseconds, 0), nullptr);
    } else {
        _text.SetText(std::wstring());
        Hide();
        _busy = false;
    }
    Redraw();
}

void CMessageBanner::Clear() {
    _queue.clear();
    _text.SetText(std::wstring());
    if (m_hWnd) KillTimer(TIMER_BANNER);
    _busy = false;
    Hide();
}

void CMessageBanner::SetOverlayMode(int mode) {
    _mode = mode;
    // Over the video the banner is opaque; on the page it shows the page.
    SetPaintUnder(_mode == kOverlay ? PaintUnder::kNothing : PaintUnder::kParent);
    // An idle banner is not restacked here; ShowText does it by the stored mode when the next text
    // shows.
    if (_busy) Restack();
    Redraw();
}

RECT CMessageBanner::TextBox() {
    const std::wstring text = _text.GetText();
    if (_mode == kNormal || text.empty()) return RECT{};
    const int width = GetWidth();
    const int height = std::min(_text.MeasureWrapped(width) + kBoxMargin, GetHeight());
    const int textWidth = _text.GetTextWidth();
    if (textWidth >= width) return RECT{0, 0, width, height};
    // Centres the box on the text: in a banner 400 wide, a text of 200 gives 90 to 310. With a
    // text of 390 the box runs from -5 to 405, and the window's edges cut it.
    return RECT{(width - textWidth) / 2 - kBoxMargin, 0, width - (width - textWidth) / 2 + kBoxMargin, height};
}

void CMessageBanner::Redraw() {
    if (m_hWnd) Invalidate(FALSE);
}

void CMessageBanner::DrawContent(HDC back) {
    const RECT& place = GetRect();
    if (_mode == kOverlay) {
        FillRectColor(back, RECT{0, 0, GetWidth(), GetHeight()}, kVideoKeyColour);
    } else {
        if (_pageBackground) _pageBackground->DrawPart(back, place.left, place.top, place.right, place.bottom);
    }
    if (!_text.GetText().empty()) {
        // The box is filled before the text is drawn, or it would cover it.
        if (_mode != kNormal) FillRectColor(back, TextBox(), kTextBoxColour);
        RECT drawn;
        _text.Draw(&drawn, back, 0, 0);
    }
}
