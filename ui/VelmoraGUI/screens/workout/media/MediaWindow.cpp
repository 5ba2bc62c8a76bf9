// CMediaWindow: buttons with hold-to-seek, re-posts and the full-screen move
// of both media windows.
#include "MediaWindow.h"

#include "MediaPane.h"
#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "playback/MediaListEntry.h"

#include "gui/CPaintDC.h"

#include <cstring>

namespace {

constexpr int kPageBackground = 579;
constexpr int kTitleStyle = 37;
constexpr double kLockedAlpha = 0.4;

}  // namespace

BEGIN_MESSAGE_MAP(CMediaWindow, CTimerWnd)
ON_MESSAGE(WM_TIMER, &CMediaWindow::OnTimerMessage)
ON_MESSAGE(WM_BUTTON_PRESS, &CMediaWindow::OnButtonPress)
ON_MESSAGE(WM_BUTTON_CLICK, &CMediaWindow::OnButtonClick)
ON_MESSAGE(WM_MEDIA_LIST_ITEM, &CMediaWindow::OnListItem)
ON_MESSAGE(WM_MEDIA_CONNECTION, &CMediaWindow::OnConnection)
ON_MESSAGE(WM_MEDIA_PLAY_STATUS, &CMediaWindow::OnPlayStatus)
ON_MESSAGE(WM_MEDIA_SELECTION_DONE, &CMediaWindow::OnSelectionDone)
ON_MESSAGE(WM_MEDIA_DEVICE_NAME, &CMediaWindow::OnToPane)
ON_MESSAGE(WM_MEDIA_LIST_BEGIN, &CMediaWindow::OnToPane)
ON_MESSAGE(WM_MEDIA_TRACK_INFO, &CMediaWindow::OnToPane)
ON_MESSAGE(WM_MEDIA_PLAY_FLAGS, &CMediaWindow::OnToPane)
ON_MESSAGE(WM_MEDIA_POSITION, &CMediaWindow::OnToPane)
ON_MESSAGE(WM_MEDIA_SELECT_ITEM, &CMediaWindow::OnToParent)
ON_MESSAGE(WM_MEDIA_GET_NEXT_TRACKS, &CMediaWindow::OnToParent)
ON_MESSAGE(WM_MEDIA_SHOW_BACK, &CMediaWindow::OnShowBack)
ON_MESSAGE(WM_MEDIA_SET_VIDEO_RECT, &CMediaWindow::OnSetVideoRect)
END_MESSAGE_MAP()

CMediaWindow::CMediaWindow(int panelImageId, int titleStringId, const wchar_t* titleText)
    : _panelImage(GetImage(g_imageModule, panelImageId)) {
    SetPaintUnder(PaintUnder::kNothing);
    SetBackgroundImage(GetImage(g_imageModule, kPageBackground));
    // A nonzero id wins and titleText is then not read, which is why the iPod window can pass
    // nullptr.
    if (titleStringId) _title.SetStringId(titleStringId, TextStyle(kTitleStyle), 0xFFFFFFFF);
    else _title.SetText(titleText, TextStyle(kTitleStyle), 0xFFFFFFFF);
}

// List entries travel as heap copies in posted messages, so the queue of this window is drained
// while its handle can still be used. The derived window's members, its pane among them, are
// already destroyed here, so Pane() must not be called.
CMediaWindow::~CMediaWindow() { DrainListEntries(m_hWnd); }

void CMediaWindow::CreatePanel(CWnd* parent, int left, int top, int right, int bottom) {
    // The places are fetched here and not in the constructor, because a virtual call made there
    // would not reach the derived class. Everything placed below depends on them.
    _places = PlacesOfScreen();
    Create(parent, left, top, right, bottom);
    const std::array<ButtonImages, 5> images = ButtonImagesOfScreen();
    CImageButton* buttons[5] = {&_back, &_next, &_previous, &_play, &_close};
    const POINT origins[5] = {_places.buttons[0], _places.buttons[1], _places.buttons[2], _places.buttons[3],
                              _places.buttons[0]};
    // Close reports index 0 like back, so one case in the press and click handlers serves both.
    const int indexes[5] = {0, 1, 2, 3, 0};
    for (int i = 0; i < 5; ++i) {
        buttons[i]->Create(this, g_imageModule, images[(size_t)i].normal, images[(size_t)i].pressed, origins[i].x,
                           origins[i].y, indexes[i]);
        AddButton(buttons[i]);
    }
    _title.SetPosition(_places.title.x, _places.title.y, kAnchorCentreMiddle, kTextCentreBottom);
    const RECT& pane = _places.pane;
    Pane().CreatePane(this, pane.left, pane.top, pane.right, pane.bottom);
    AfterCreate();
}

CImageButton& CMediaWindow::GetButton(Button which) {
    // The order must match the Button enum. Here close is 4, unlike its message index 0.
    CImageButton* buttons[5] = {&_back, &_next, &_previous, &_play, &_close};
    return *buttons[which];
}

void CMediaWindow::PostToParent(UINT message, WPARAM wParam, LPARAM lParam) {
    // The parent is looked up at each post because the window moves between pages; without a
    // parent the message is dropped.
    if (HWND parent = ::GetParent(m_hWnd)) ::PostMessageW(parent, message, wParam, lParam);
}

void CMediaWindow::PostToPane(UINT message, WPARAM wParam, LPARAM lParam) {
    ::PostMessageW(Pane().m_hWnd, message, wParam, lParam);
}

void CMediaWindow::ShowBackButton(bool back) {
    CImageButton& shown = back ? _back : _close;
    CImageButton& hidden = back ? _close : _back;
    // Both buttons occupy the same spot, so one is hidden before the other is shown.
    hidden.Hide();
    if (!shown.IsShown()) shown.Show();
}

void CMediaWindow::MoveTo(const RECT& rect, HWND order) {
    ::SetWindowPos(m_hWnd, order, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, SWP_NOACTIVATE);
    _windowRect = rect;
}

void CMediaWindow::PlaceVideoRect(int left, int top) {
    // Shifts the pane from window to page coordinates: a pane {10, 20, 310, 220} in a window at
    // (100, 50) gives {110, 70, 410, 270}. The metrics member is overwritten in place, so its
    // address stays valid.
    const RECT& pane = _places.pane;
    *_places.video = RECT{pane.left + left, pane.top + top, pane.right + left, pane.bottom + top};
}

// ---- presses ----

void CMediaWindow::CancelOthers(CImageButton* pressed) {
    // Close is not in this list. Passing nullptr matches no button, so all four are cancelled.
    for (CImageButton* button : {&_back, &_next, &_previous, &_play})
        if (button != pressed) button->CancelPress();
    Pane().CancelPress();
}

void CMediaWindow::CancelPresses() {
    if (!_enabled) return;
    CancelOthers(nullptr);
}

void CMediaWindow::EndSeek() {
    // Only holds 3 and 4 have a seek running. With 1 or 2 the timer has not fired yet, so there is
    // nothing to end and the hold is just forgotten.
    if (_hold == 3) PostToParent(WM_MEDIA_END_FAST_FORWARD, 0, 0);
    if (_hold == 4) PostToParent(WM_MEDIA_END_REWIND, 0, 0);
    _hold = 0;
}

void CMediaWindow::ResetButtons() {
    // All five are reset, including whichever of back and close is hidden, so a later swap does
    // not bring up a dimmed button.
    for (CImageButton* button : {&_back, &_next, &_previous, &_play, &_close}) {
        button->SetLocked(false);
        button->SetAlpha(1.0);
        button->Invalidate();
    }
    Pane().SetEnabled(true);
    _enabled = true;
}

void CMediaWindow::LockButtons() {
    for (CImageButton* button : {&_back, &_next, &_previous, &_play, &_close}) {
        button->SetLocked(true);
        button->SetAlpha(kLockedAlpha);
        button->Invalidate();
    }
    _enabled = false;
    Pane().SetEnabled(false);
}

LRESULT CMediaWindow::OnButtonPress(WPARAM, LPARAM index) {
    if (!_enabled) return 0;
    KillTimer(TIMER_MEDIA_HOLD);
    // A seek still running from an earlier press is ended before _hold is set again; otherwise its
    // end message would be lost.
    EndSeek();
    switch (index) {
    case 0:
        // Index 0 may be back or close; at the root the other presses are left as they are.
        if (!IsAtRoot()) CancelOthers(&_back);
        break;
    case 1:
        CancelOthers(&_next);
        _hold = 1;
        SetTimer(TIMER_MEDIA_HOLD, kMediaHoldMs, nullptr);
        break;
    case 2:
        CancelOthers(&_previous);
        _hold = 2;
        SetTimer(TIMER_MEDIA_HOLD, kMediaHoldMs, nullptr);
        break;
    case 3:
        CancelOthers(&_play);
        break;
    default:
        break;
    }
    return 0;
}

// A short tap steps a track; after a hold the release only ends the seek.
LRESULT CMediaWindow::OnButtonClick(WPARAM, LPARAM index) {
    if (!_enabled) return 0;
    KillTimer(TIMER_MEDIA_HOLD);
    switch (index) {
    case 0:
        OnBackOrClose();
        break;
    case 1:
        // On a tap the press sets _hold to 1 and a release before 1000 ms posts next. On a longer
        // hold the timer has set it to 3, so the release posts the end of fast forward and no
        // track is skipped.
        PostToParent(_hold == 3 ? WM_MEDIA_END_FAST_FORWARD : WM_MEDIA_NEXT, 0, 0);
        break;
    case 2:
        PostToParent(_hold == 4 ? WM_MEDIA_END_REWIND : WM_MEDIA_PREVIOUS, 0, 0);
        break;
    case 3:
        PostToParent(WM_MEDIA_PLAY_PAUSE, 0, 0);
        break;
    default:
        break;
    }
    // Cleared directly because the next and previous cases have already posted the end of a seek;
    // EndSeek would post it a second time.
    _hold = 0;
    return 0;
}

LRESULT CMediaWindow::OnTimerMessage(WPARAM id, LPARAM) {
    if (id == TIMER_MEDIA_HOLD) {
        if (_hold == 1) {
            PostToParent(WM_MEDIA_FAST_FORWARD, 0, 0);
            _hold = 3;
        } else if (_hold == 2) {
            PostToParent(WM_MEDIA_REWIND, 0, 0);
            _hold = 4;
        }
        // The hold timer acts once per press: the seek runs until its end message, with no further
        // ticks.
        KillTimer(TIMER_MEDIA_HOLD);
    } else {
        OnOtherTimer(id);
    }
    return Default();
}

void CMediaWindow::OnLButtonUp(UINT, CPoint) { CancelPresses(); }

void CMediaWindow::OnMouseMove(UINT, CPoint) {
    if (!_enabled) return;
    CancelPresses();
    Pane().CancelPress();
    // The hold timer may still be pending, but with _hold at 0 its tick starts no seek and only
    // stops the timer.
    EndSeek();
}

// ---- reports and the pane's requests ----

LRESULT CMediaWindow::OnListItem(WPARAM entry, LPARAM count) {
    // The message carries a heap copy of the entry, so it goes through ForwardListEntry and not
    // the plain PostToPane.
    ForwardListEntry(Pane().m_hWnd, entry, count);
    return 0;
}

LRESULT CMediaWindow::OnConnection(WPARAM state, LPARAM result) {
    PostToPane(WM_MEDIA_CONNECTION, state, result);
    return 0;
}

LRESULT CMediaWindow::OnPlayStatus(WPARAM state, LPARAM lParam) {
    // Repaints the window so that PaintState can draw the new state; the iPod window stores it
    // before calling this.
    Invalidate();
    PostToPane(WM_MEDIA_PLAY_STATUS, state, lParam);
    return 0;
}

LRESULT CMediaWindow::OnSelectionDone(WPARAM wParam, LPARAM lParam) {
    // Back is shown without asking IsAtRoot, since the pane gets this message only later and its
    // list may still be the old one.
    ShowBackButton(true);
    PostToPane(WM_MEDIA_SELECTION_DONE, wParam, lParam);
    return 0;
}

LRESULT CMediaWindow::OnToPane(WPARAM wParam, LPARAM lParam) {
    // The number of the message being handled is reused, so one handler serves every message
    // mapped to it.
    PostToPane(GetCurrentMessage()->message, wParam, lParam);
    return 0;
}

LRESULT CMediaWindow::OnToParent(WPARAM wParam, LPARAM lParam) {
    PostToParent(GetCurrentMessage()->message, wParam, lParam);
    return 0;
}

LRESULT CMediaWindow::OnShowBack(WPARAM, LPARAM back) {
    ShowBackButton(back != 0);
    return 0;
}

// The rectangle is a layout-metrics member, so its address may travel on.
LRESULT CMediaWindow::OnSetVideoRect(WPARAM rect, LPARAM fullScreen) {
    PostToParent(WM_MEDIA_SET_VIDEO_RECT, rect, fullScreen);
    // Only the value 1 means full screen; any other returns the window to the place saved by
    // ShowAt, at the bottom of the z-order.
    if (fullScreen == 1) MoveTo(*ScreenRect(), FullScreenOrder());
    else MoveTo(_savedRect, HWND_BOTTOM);
    OnVideoRectPassed(fullScreen == 1);
    return 0;
}

// ---- painting ----

// The title's middle lies on its anchor, a few pixels above the band's lower
// rule. The Chinese and Japanese faces draw the Latin letters of "iPod" and
// "USB" larger and lower in a taller cell, the name's foot on the rule; in
// those languages a title of Latin letters takes the Latin face, as in the
// others (LatinFaceStyle). Made again only when the style's font changes (a
// new language).
void CMediaWindow::DressTitle() {
    CTextStyle* style = TextStyle(kTitleStyle);
    const LOGFONTW& font = style->GetFont();
    // _titleStyleFrom starts zeroed, so the first paint with a real font goes on to choose a
    // style. The comparison covers the whole structure, so a difference in unused bytes costs only
    // a repeated choice.
    if (std::memcmp(&font, &_titleStyleFrom, sizeof font) == 0) return;
    _titleStyleFrom = font;
    _title.SetTextStyle(LatinFaceStyle(*style, _title.GetText(), &_latinTitleStyle) ? &_latinTitleStyle : style);
}

void CMediaWindow::PreparePaint() { DressTitle(); }

void CMediaWindow::DrawContent(HDC back) {
    const RECT& at = GetRect();
    // Each layer covers the one before: background, panel, title, then the state icon.
    PaintBackground(at.left, at.top, at.right, at.bottom, back);
    _panelImage->Draw(back, 0, 0, true);
    RECT used;
    _title.Draw(&used, back, 0, 0);
    PaintState(back);
}

BOOL CMediaWindow::DrawTo(CBaseWnd*, int left, int top, int right, int bottom, HDC dc) {
    const RECT& at = GetRect();
    if (_backgroundImage)
        _backgroundImage->DrawStretched(dc, 0, 0, right - left, bottom - top, left + at.left, top + at.top,
                                        right + at.left, bottom + at.top, true);
    _panelImage->DrawStretched(dc, 0, 0, right - left, bottom - top, left, top, right, bottom, true);
    return TRUE;
}
