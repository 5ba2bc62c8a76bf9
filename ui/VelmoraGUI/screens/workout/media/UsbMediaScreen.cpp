/*
 * The pane turns controller notices and taps into state and messages, and the window turns those
 * into requests posted to its parent. The window keeps no count of levels: whether the user is at
 * the root is read from the first list entry and the status text. Back either hides a playing
 * video, asks for the level above or closes the window. Hiding the video sets _pendingVideo, which
 * the timer reads to show it again, and going up sets _listRequested, which decides how an empty
 * level is answered.
 */
#include "UsbMediaScreen.h"

#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "playback/MediaLibraryUSB.h"
#include "playback/MediaListEntry.h"
#include "playback/USBPlayerController.h"
#include "settings/SystemSettings.h"

namespace {

constexpr int kLargePanelImage = 724;
constexpr int kTenInchPanelImage = 154;
constexpr const wchar_t* kTitle = L"USB";
// The loading notice, and the status line of connection states 0 to 3:
// connect a drive, connecting, connected, unable to connect.
constexpr MediaStatusStrings kStatusStrings{604, {600, 601, 602, 603}};
constexpr const std::array<UINT, 4>& kConnectionStrings = kStatusStrings.connection;
// The library names its shuffle entries with keys; the row shows the words.
constexpr int kShuffleSongsString = 605, kShuffleVideosString = 606;
constexpr const wchar_t* kTopLevelFirstEntry = L"AUDIO";
// "AUDIO" and "VIDEO", the rows a course workout keeps closed.
constexpr int kTopLevelRows = 2;

int PanelImage() { return CSystemSettings::IsLargeScreen() ? kLargePanelImage : kTenInchPanelImage; }

}  // namespace

// ---- CUsbTrackPanel ----

CUsbTrackPanel::CUsbTrackPanel() : CMediaPane(PanelImage(), kStatusStrings) {}

void CUsbTrackPanel::CreatePane(CWnd* parent, int left, int top, int right, int bottom) {
    CMediaPane::CreatePane(parent, left, top, right, bottom);
    // Registering passes m_hWnd, so it has to follow the base call that creates the window.
    if (g_usbController) g_usbController->StartFilmParent(m_hWnd);
}

MediaPlaces CUsbTrackPanel::PlacesOfScreen() const { return UsbMediaPlaces(); }

std::wstring CUsbTrackPanel::EntryName(const MediaListEntry& entry) const {
    // Other entries show their name as it came, even if it reads like a key. Of the shuffle keys,
    // any but the video one gets the songs text.
    if (entry._kind != USB_NODE_SHUFFLE) return entry._name;
    return LoadUIString(entry._name == kShuffleVideosName ? kShuffleVideosString : kShuffleSongsString);
}

void CUsbTrackPanel::SetVideoFlag(bool on) {
    // The notice goes out even when the flag keeps its value; the window answers it by asking for
    // video mode 2.
    if (!_fullScreen) PostToParent(WM_MEDIA_VIDEO_CHANGED, 0, 0);
    _video = on;
    Invalidate();
}

// A tap on the bar seeks to its percentage (left and top edges inside).
void CUsbTrackPanel::OnNowPlayingTap(CPoint point) {
    const RECT bar = GetProgressRect();
    if (point.x < bar.left || point.x >= bar.right || point.y < bar.top || point.y >= bar.bottom) return;
    // On a bar 300 pixels wide, a tap 150 pixels in gives 50. The right edge is outside, so the
    // result runs from 0 to 99, and a bar of no width has returned before the division.
    PostToParent(WM_MEDIA_SEEK, (WPARAM)((point.x - bar.left) * 100 / (bar.right - bar.left)), 0);
}

bool CUsbTrackPanel::MayOpenRow(int row) const { return !(_atTopLevel && _courseRunning && row < kTopLevelRows); }

// Each entry overwrites the flag, so the last one to arrive decides whether MayOpenRow applies the
// course rule.
void CUsbTrackPanel::OnEntryArrived(const MediaListEntry& entry) { _atTopLevel = entry._kind == MEDIA_ENTRY_TOP_LEVEL; }

// ---- CUsbMediaScreen ----

BEGIN_MESSAGE_MAP(CUsbMediaScreen, CMediaWindow)
ON_MESSAGE(WM_MEDIA_SEEK, &CUsbMediaScreen::OnToParent)
ON_MESSAGE(WM_MEDIA_VIDEO_CHANGED, &CUsbMediaScreen::OnVideoChanged)
END_MESSAGE_MAP()

CUsbMediaScreen::CUsbMediaScreen() : CMediaWindow(PanelImage(), 0, kTitle) {}

MediaPlaces CUsbMediaScreen::PlacesOfScreen() const { return UsbMediaPlaces(); }

std::array<CMediaWindow::ButtonImages, 5> CUsbMediaScreen::ButtonImagesOfScreen() const {
    if (CSystemSettings::IsLargeScreen()) return {{{727, 728}, {729, 730}, {725, 726}, {731, 732}, {733, 734}}};
    return {{{157, 158}, {159, 160}, {155, 156}, {161, 162}, {722, 723}}};
}

bool CUsbMediaScreen::RootRule(bool connectedCounts) {
    if (_pane.List().GetFirstEntryName() == kTopLevelFirstEntry) return true;
    const std::wstring status = _pane.GetStatusText();
    // The status is compared with the texts of the current language. "Connected" is the one state
    // that depends on the caller: it makes ShowAt offer close, but doesn't make a back press close
    // the window.
    for (int state = 0; state < 4; ++state)
        if ((state != MEDIA_CONNECTED || connectedCounts) && status == LoadUIString((int)kConnectionStrings[state]))
            return true;
    return false;
}

bool CUsbMediaScreen::IsAtRoot() { return RootRule(false); }

bool CUsbMediaScreen::IsAtRootForShow() { return RootRule(true); }

void CUsbMediaScreen::ShowAt(int left, int top, int right, int bottom, int backgroundImageId) {
    SetBackgroundImage(GetImage(g_imageModule, backgroundImageId));
    PlaceVideoRect(left, top);
    _savedRect = RECT{left, top, right, bottom};
    for (CImageButton* button : {&_next, &_previous, &_play}) button->Show();
    // Both are hidden first, so a window shown again at another level doesn't keep the button of
    // its last showing.
    _close.Hide();
    _back.Hide();
    (IsAtRootForShow() ? _close : _back).Show();
    _pane.Show();
    _pane.RestorePosition();
    Show();
    PostToParent(WM_MEDIA_SET_VIDEO_RECT, (WPARAM)_places.video, 0);
    MoveTo(_savedRect, HWND_BOTTOM);
}

void CUsbMediaScreen::SetVideoMode(int mode) {
    // The window moves itself before it asks the page to follow.
    if (mode == 1) {
        MoveTo(*ScreenRect(), HWND_TOP);
        PostToParent(WM_PROGRAM_SET_VIDEO_RECT, 1, kUsbVideoRequest);
    } else if (mode == 3) {
        MoveTo(*FullScreenVideoRect(), HWND_TOP);
        PostToParent(WM_PROGRAM_SET_VIDEO_RECT, 3, kUsbVideoRequest);
    }
}

// Back during a video first hides it; the next back goes up a level.
void CUsbMediaScreen::OnBackOrClose() {
    KillTimer(TIMER_USB_VIDEO_HIDE);
    // Each press restarts the full delay. If a second press goes up a level while the video is
    // hidden, _pendingVideo stays set and the video returns 20 seconds after that second press.
    SetTimer(TIMER_USB_VIDEO_HIDE, kUsbVideoHideMs, nullptr);
    if (_pane.HasVideo() && _pane.IsVideoShown()) {
        _pendingVideo = true;
        _pane.SetVideoFlag(false);
    } else if (!IsAtRoot()) {
        _pane.ShowLoading();
        _pane.List().SetRestoreScroll(true);
        PostToParent(WM_MEDIA_UNDO_SELECT, 0, 0);
        // Stays set until OnSelectionDone, so an empty answer arriving in the now-playing view
        // asks for the current list instead of going up once more.
        _listRequested = true;
    } else {
        Hide();
        PostToParent(WM_MEDIA_PANEL_CLOSED, 0, 0);
    }
}

void CUsbMediaScreen::OnOtherTimer(UINT_PTR id) {
    if (id != TIMER_USB_VIDEO_HIDE) return;
    // The flag may have been cleared through SetVideoPending meanwhile; then the video is left as
    // it is.
    if (_pendingVideo) {
        _pane.SetVideoFlag(true);
        _pendingVideo = false;
    }
    // A window timer repeats until killed, and this one is meant to fire once.
    KillTimer(TIMER_USB_VIDEO_HIDE);
}

void CUsbMediaScreen::OnVideoRectPassed(bool fullScreen) {
    PostToParent(WM_PROGRAM_SET_VIDEO_RECT, fullScreen ? 1 : 2, kUsbVideoRequest);
}

// An empty level (count 0) goes back up, or lists the current level again
// when it answers a back press from the now-playing view; its entry, if
// any, goes with it.
LRESULT CUsbMediaScreen::OnListItem(WPARAM entry, LPARAM count) {
    if (count != 0) return CMediaWindow::OnListItem(entry, count);
    TakeListEntry(entry);
    const bool nowPlaying = _pane.GetView() == CMediaPane::kNowPlayingView;
    PostToParent(nowPlaying && _listRequested ? WM_MEDIA_GET_LIST : WM_MEDIA_UNDO_SELECT, 0, 0);
    return 0;
}

LRESULT CUsbMediaScreen::OnSelectionDone(WPARAM wParam, LPARAM lParam) {
    _listRequested = false;
    return CMediaWindow::OnSelectionDone(wParam, lParam);
}

LRESULT CUsbMediaScreen::OnVideoChanged(WPARAM, LPARAM) {
    PostToParent(WM_PROGRAM_SET_VIDEO_RECT, 2, kUsbVideoRequest);
    return 0;
}
