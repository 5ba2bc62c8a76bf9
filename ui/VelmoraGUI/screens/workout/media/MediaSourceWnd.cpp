/*
 * Shows an iPod's connection and play state around the shared window's buttons, and decides
 * whether its corner button goes back or closes. Reports update the state here first and then go
 * through the base handlers to the pane. In the other direction, the pane's list and status line
 * tell IsAtRoot where the user is, and ShowAt and OnBackOrClose act on that answer.
 */
#include "MediaSourceWnd.h"

#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "foundation/layout/LayoutMetrics.h"

namespace {

constexpr int kPanelImage = 154;
constexpr int kTitleString = 109;  // "iPod"
constexpr int kPlayingIcon = 255;
constexpr int kPausedIcon = 254;
// The loading notice, and the status line of connection states 0 to 3:
// connect the player, connecting, connected, unable to connect.
constexpr MediaStatusStrings kStatusStrings{97, {128, 170, 171, 172}};
// Refers to the ids the pane is constructed with, so IsAtRoot compares against the same strings.
constexpr const std::array<UINT, 4>& kConnectionStrings = kStatusStrings.connection;
constexpr const wchar_t* kTopLevelFirstEntry = L"Audio";

}  // namespace

// ---- CNowPlayingWnd ----

CNowPlayingWnd::CNowPlayingWnd() : CMediaPane(kPanelImage, kStatusStrings) {}

MediaPlaces CNowPlayingWnd::PlacesOfScreen() const { return IpodMediaPlaces(); }

// ---- CMediaSourceWnd ----

CMediaSourceWnd::CMediaSourceWnd()
    : CMediaWindow(kPanelImage, kTitleString, nullptr),
      _playingIcon(GetImage(g_imageModule, kPlayingIcon)),
      _pausedIcon(GetImage(g_imageModule, kPausedIcon)) {}

MediaPlaces CMediaSourceWnd::PlacesOfScreen() const { return IpodMediaPlaces(); }

std::array<CMediaWindow::ButtonImages, 5> CMediaSourceWnd::ButtonImagesOfScreen() const {
    return {{{157, 158}, {159, 160}, {155, 156}, {161, 162}, {722, 723}}};
}

void CMediaSourceWnd::AfterCreate() {
    for (CImageButton* button : {&_back, &_next, &_previous, &_play}) button->Show();
    _pane.Show();
}

bool CMediaSourceWnd::IsAtRoot() {
    if (_pane.List().GetFirstEntryName() == kTopLevelFirstEntry) return true;
    const std::wstring status = _pane.GetStatusText();
    // Index 2, connected, is left out because a connected player may be at a deeper level. The
    // comparison is by text, loaded anew on each call.
    for (UINT id : {kConnectionStrings[0], kConnectionStrings[1], kConnectionStrings[3]})
        if (status == LoadUIString((int)id)) return true;
    return false;
}

void CMediaSourceWnd::ShowAt(int left, int top, int right, int bottom, int backgroundImageId) {
    SetBackgroundImage(GetImage(g_imageModule, backgroundImageId));
    // The rectangle is filled in before its address is posted below, so that a reader of the
    // message finds this showing's position.
    PlaceVideoRect(left, top);
    _close.Hide();
    _back.Hide();
    (IsAtRoot() ? _close : _back).Show();
    // OnSetVideoRect returns the window to this rectangle when full screen ends.
    _savedRect = RECT{left, top, right, bottom};
    _pane.RestorePosition();
    Show();
    PostToParent(WM_MEDIA_SET_VIDEO_RECT, (WPARAM)_places.video, 0);
    MoveTo(_savedRect, HWND_BOTTOM);
}

void CMediaSourceWnd::OnBackOrClose() {
    if (!IsAtRoot()) {
        // The loading notice and the scroll flag are set before the undo request goes out, so both
        // are in place when the reloaded list arrives.
        _pane.ShowLoading();
        _pane.List().SetRestoreScroll(true);
        PostToParent(WM_MEDIA_UNDO_SELECT, 0, 0);
        return;
    }
    Hide();
    PostToParent(WM_MEDIA_PANEL_CLOSED, 0, 0);
}

void CMediaSourceWnd::PaintState(HDC dc) {
    if (_connection != MEDIA_CONNECTED) return;
    const POINT at = g_layoutMetrics->workout.mediaStateIcon;
    (_playing ? _playingIcon : _pausedIcon)->Draw(dc, at.x, at.y, true);
}

// The play-state icon shows only while connected.
LRESULT CMediaSourceWnd::OnConnection(WPARAM state, LPARAM result) {
    // The comparison needs the old value, so it comes before the assignment; a repeated report of
    // the same state causes no repaint here.
    if (_connection != (int)state) Invalidate();
    _connection = (int)state;
    return CMediaWindow::OnConnection(state, result);
}

LRESULT CMediaSourceWnd::OnPlayStatus(WPARAM state, LPARAM lParam) {
    // Only state 1 counts as playing; any other value gives the paused icon while connected.
    _playing = state == 1;
    return CMediaWindow::OnPlayStatus(state, lParam);
}
