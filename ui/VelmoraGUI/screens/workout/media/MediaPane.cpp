// CMediaPane: views, reports, touch, return timer, full screen and progress
// bar of both media panes; the list's entries, drag and rows are its
// CMediaList's (MediaList.cpp).
#include "MediaPane.h"

#include "CriticalSection.h"
#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "playback/MediaListEntry.h"

#include "gui/CPaintDC.h"

#include <algorithm>

namespace {

// Runs a media pane as a small state machine over _view and _connection. Reports arrive as window
// messages, change the view, texts or list, and ask for a repaint; touches go to the list or the
// now-playing view, and requests leave by PostToParent. Code that enters the now-playing view
// calls SettleView afterwards, which falls back to the status view without a connection.
// PreparePaint fixes the text and _videoShown before DrawContent uses them. _returnArmed records
// that a return to now playing is pending, even while a touch has stopped the timer itself.
constexpr COLORREF kVideoKey = 0x100010;  // the controller's video shows through it
constexpr int kProgressImage = 257;
constexpr int kProgressFillImage = 256;
constexpr int kStatusStyle = 38;
constexpr int kListFooter = 5;  // the pane's bottom strip stays its picture
constexpr const wchar_t* kLoadingTrackInfo = L"Loading Track Info";
constexpr const wchar_t* kTimeGap = L"\r\n \r\n";

// The text element draws prefixes: every "&" of the library's text doubled.
std::wstring Literal(const std::wstring& text) {
    // "Tide & Stone" becomes "Tide && Stone", which is drawn with one "&".
    std::wstring out;
    for (wchar_t c : text) {
        out += c;
        if (c == L'&') out += L'&';
    }
    return out;
}

// The list view shows: a list needs a connected source.
bool ListShows(const CMediaPane& pane) {
    return pane.GetView() == CMediaPane::kListView && pane.GetConnection() == MEDIA_CONNECTED;
}

}  // namespace

// Negative values are raised to 0 because MediaLengthText would give an empty string for them. 65
// and 245 give "01:05 - 04:05 ", with the space at the end.
std::wstring MediaTimeText(int elapsed, int total) {
    return MediaLengthText(std::max(elapsed, 0)) + L" - " + MediaLengthText(std::max(total, 0)) + L" ";
}

BEGIN_MESSAGE_MAP(CMediaPane, CTimerWnd)
ON_MESSAGE(WM_TIMER, &CMediaPane::OnTimerMessage)
ON_MESSAGE(WM_MEDIA_LIST_BEGIN, &CMediaPane::OnListBegin)
ON_MESSAGE(WM_MEDIA_LIST_ITEM, &CMediaPane::OnListItem)
ON_MESSAGE(WM_MEDIA_CONNECTION, &CMediaPane::OnConnection)
ON_MESSAGE(WM_MEDIA_TRACK_INFO, &CMediaPane::OnTrackInfo)
ON_MESSAGE(WM_MEDIA_PLAY_FLAGS, &CMediaPane::OnPlayFlags)
ON_MESSAGE(WM_MEDIA_POSITION, &CMediaPane::OnPosition)
ON_MESSAGE(WM_MEDIA_SELECTION_DONE, &CMediaPane::OnSelectionDone)
ON_MESSAGE(WM_MEDIA_DEVICE_NAME, &CMediaPane::OnIgnored)
ON_MESSAGE(WM_MEDIA_PLAY_STATUS, &CMediaPane::OnIgnored)
END_MESSAGE_MAP()

CMediaPane::CMediaPane(int paneImageId, const MediaStatusStrings& statusStrings)
    : _statusStrings(statusStrings), _statusId(statusStrings.connection[0]),
      _progressImage(GetImage(g_imageModule, kProgressImage)),
      _progressFill(GetImage(g_imageModule, kProgressFillImage)), _paneImage(GetImage(g_imageModule, paneImageId)) {
    SetPaintUnder(PaintUnder::kNothing);
    SetBackgroundColor(kMediaGround);
    _text.SetStringId((int)_statusId, TextStyle(kStatusStyle), 0xFFFFFFFF);
}

void CMediaPane::ShowStatusLine() {
    // Id 0 stands for no line, so it sets an empty text instead of looking up a string.
    if (_statusId) _text.SetStringId((int)_statusId);
    else _text.SetText(std::wstring());
}

CMediaPane::~CMediaPane() { DrainListEntries(m_hWnd); }

void CMediaPane::CreatePane(CWnd* parent, int left, int top, int right, int bottom) {
    // Asked for here and not in the constructor: PlacesOfScreen is pure virtual there, the derived
    // pane not yet being built. The list's row width below depends on it.
    _places = PlacesOfScreen();
    _fullScreen = false;
    Create(parent, left, top, right, bottom);
    const int width = right - left, height = bottom - top;
    _text.SetBoundingRect(kMediaTextInset, kMediaTextInset, width - kMediaTextInset, height, kAnchorLeftTop,
                          kTextCentreTop);
    _list.Create(width, height, _places.pane.right - _places.pane.left);
}

void CMediaPane::PostToParent(UINT message, WPARAM wParam, LPARAM lParam) {
    // The message is handled after this returns, so an address passed in it must outlive the call.
    // Without a parent the message is dropped.
    if (HWND parent = ::GetParent(m_hWnd)) ::PostMessageW(parent, message, wParam, lParam);
}

// Starts the full 30 s again. Touch handlers kill the timer but leave _returnArmed set, and that
// is how the release knows to call this.
void CMediaPane::RestartReturnTimer() {
    KillTimer(TIMER_MEDIA_RETURN);
    SetTimer(TIMER_MEDIA_RETURN, kMediaReturnMs, nullptr);
    _returnArmed = true;
}

void CMediaPane::MoveTo(const RECT& rect, HWND order) {
    ::SetWindowPos(m_hWnd, order, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, SWP_NOACTIVATE);
    _windowRect = rect;
}

void CMediaPane::Show() {
    CBaseWnd::Show();
    _fullScreen = false;
    MoveTo(_places.pane, HWND_BOTTOM);
}

void CMediaPane::RestorePosition() {
    if (!_fullScreen) return;
    _fullScreen = false;
    // The address of a member, since the receiver reads the rectangle later; the last argument is
    // 0 for the pane's own place and 1 for full screen.
    PostToParent(WM_MEDIA_SET_VIDEO_RECT, (WPARAM)_places.video, 0);
    MoveTo(_places.pane, HWND_BOTTOM);
}

void CMediaPane::SettleView() {
    // Only the now-playing view is corrected; a list view without a connection stays set, and
    // ListShows keeps it from being drawn.
    if (_view != kNowPlayingView || _connection == MEDIA_CONNECTED) return;
    _view = kStatusView;
    RestorePosition();
}

void CMediaPane::ToggleFullScreen() {
    if (_fullScreen) {
        RestorePosition();
        return;
    }
    _fullScreen = true;
    PostToParent(WM_MEDIA_SET_VIDEO_RECT, (WPARAM)ScreenRect(), 1);
    MoveTo(*ScreenRect(), FullScreenOrder());
}

void CMediaPane::PaintVideoUnder(CBaseWnd* requester, int left, int top, HDC dc) {
    RECT overlap;
    if (!_fullScreen || _view != kNowPlayingView || !VideoShows() || !GetVisibleOverlap(requester, &overlap)) return;
    // From screen coordinates to those of dc: an overlap starting at 500 with the origin at 480 is
    // filled from 20.
    FillRectColor(dc, RECT{overlap.left - left, overlap.top - top, overlap.right - left, overlap.bottom - top},
                  kVideoKey);
}

void CMediaPane::ShowLoading() {
    if (_view == kStatusView) return;
    // Has to read _view before it becomes the status view below. From now playing this arms the
    // timer; from a list it only restarts one already armed.
    if (_returnArmed || _view == kNowPlayingView) RestartReturnTimer();
    SetLoadingStatus();
    ShowStatusLine();
    _view = kStatusView;
    RestorePosition();
    Invalidate();
}

RECT CMediaPane::GetProgressRect() const {
    return RECT{_places.progress.x, _places.progress.y, _places.progress.x + _progressFill->GetWidth(),
                _places.progress.y + _progressFill->GetHeight()};
}

// ---- reports ----

LRESULT CMediaPane::OnTimerMessage(WPARAM id, LPARAM) {
    if (id == TIMER_MEDIA_RETURN) {
        _view = kNowPlayingView;
        RestorePosition();
        // The connection may have gone during the wait, in which case the pane ends in the status
        // view instead.
        SettleView();
        _list.Clear();
        PostToParent(WM_MEDIA_SHOW_BACK, 0, 1);
        // A window timer repeats until killed, and this return is to happen once.
        KillTimer(TIMER_MEDIA_RETURN);
        _returnArmed = false;
        Invalidate();
    }
    return Default();
}

LRESULT CMediaPane::OnListBegin(WPARAM, LPARAM) {
    if (_connection != MEDIA_CONNECTED) return 0;  // the connection report wins
    // The view is left alone here: it turns to the list when the first valid entry arrives, so a
    // loading notice stays up until then.
    if (_returnArmed || _view == kNowPlayingView) RestartReturnTimer();
    _list.Begin();
    Invalidate();
    return 0;
}

LRESULT CMediaPane::OnListItem(WPARAM entry, LPARAM count) {
    // Taken over before the connection is checked, so the heap copy is freed even when the entry
    // is ignored.
    std::unique_ptr<MediaListEntry> owned = TakeListEntry(entry);
    if (owned && _connection == MEDIA_CONNECTED) ReceiveEntry(*owned, (int)count);
    return 0;
}

std::wstring CMediaPane::EntryName(const MediaListEntry& entry) const { return entry._name; }

void CMediaPane::ReceiveEntry(const MediaListEntry& entry, int count) {
    const int index = entry._index;
    // The index sizes the list's vectors, so one that is negative or not below count must stop
    // here.
    if (index < 0 || index >= count) return;
    // Tested before _view becomes the list view, or a list arriving over now playing would not
    // start the timer.
    if (_returnArmed || _view == kNowPlayingView) RestartReturnTimer();
    PostToParent(WM_MEDIA_SHOW_BACK, 0, entry._kind == MEDIA_ENTRY_TOP_LEVEL ? 0 : 1);
    OnEntryArrived(entry);
    _view = kListView;
    RestorePosition();
    if (_list.Add(entry, EntryName(entry), count, GetHeight())) Invalidate();
}

LRESULT CMediaPane::OnConnection(WPARAM state, LPARAM) {
    _connection = (int)state;
    // The status strings are an array of four, so a state outside the range must not index it.
    // Such a state is still stored and leaves full screen, but changes no status line.
    if (_connection >= MEDIA_NOT_CONNECTED && _connection <= MEDIA_CONNECTION_FAILED) {
        SetConnectionStatus(_connection);
        ShowStatusLine();
        // Offsets saved under an earlier connection belong to levels of that one.
        if (_connection == MEDIA_CONNECTED) _list.ForgetOffsets();
        _view = kStatusView;
    }
    _fullScreen = false;
    PostToParent(WM_MEDIA_SET_VIDEO_RECT, (WPARAM)_places.video, 0);
    MoveTo(_places.pane, HWND_BOTTOM);
    SettleView();
    Invalidate();
    return 0;
}

LRESULT CMediaPane::OnTrackInfo(WPARAM text, LPARAM lock) {
    if (!text) return 0;
    if (lock) {
        // Held for the copy alone: the string belongs to the sender, who may change it once the
        // lock is released.
        CriticalSectionLock hold((CRITICAL_SECTION*)lock);
        _trackText = *(const std::wstring*)text;
    } else {
        _trackText = *(const std::wstring*)text;
    }
    Invalidate();
    return 0;
}

LRESULT CMediaPane::OnPlayFlags(WPARAM trackIndex, LPARAM video) {
    const bool was = _video;
    _video = video == 1;
    // WPARAM is unsigned, so the -1 for no track shows only after the signed cast.
    if ((INT_PTR)trackIndex == -1) {
        ClearStatus();
        _timeText.clear();
        _trackText.clear();
    }
    if (_view == kNowPlayingView && _video != was) Invalidate();
    return 0;
}

LRESULT CMediaPane::OnPosition(WPARAM elapsed, LPARAM total) {
    _elapsed = std::max((int)(INT_PTR)elapsed, 0);
    // A total of 0 keeps the length already known; a negative one sets it to 0.
    if ((int)total != 0) _total = std::max((int)total, 0);
    _timeText = MediaTimeText(_elapsed, _total);
    // 60 of 240 gives 0.25; a position past the end stays at 1.0, and an unknown length gives 0
    // without dividing by it.
    _progress = _total > 0 ? std::min((double)_elapsed / (double)_total, 1.0) : 0.0;
    if (_view == kNowPlayingView) Invalidate();
    return 0;
}

LRESULT CMediaPane::OnSelectionDone(WPARAM, LPARAM) {
    _view = kNowPlayingView;
    SettleView();
    // Drops the rows but keeps the saved offsets, which a later step back still needs.
    _list.Clear();
    ClearStatus();
    _timeText.clear();
    _trackText.clear();
    Invalidate();
    return 0;
}

// ---- touch ----

void CMediaPane::OnLButtonDown(UINT, CPoint point) {
    // A second press during a drag would turn the drag into a held row and skip its clamp.
    if (!_enabled || _list.IsDragging()) return;
    // The pane must not leave the list under a finger; _returnArmed stays set, so the release
    // starts the wait anew.
    if (_returnArmed) KillTimer(TIMER_MEDIA_RETURN);
    if (_view == kListView) _list.Press(point.y);
    Invalidate();
}

void CMediaPane::OnMouseMove(UINT, CPoint point) {
    if (!_enabled) return;
    if (_returnArmed) KillTimer(TIMER_MEDIA_RETURN);
    if (_view == kListView && _list.Move(point.y)) Invalidate();
}

void CMediaPane::OnLButtonUp(UINT, CPoint point) {
    if (!_enabled) return;
    if (_returnArmed) RestartReturnTimer();
    if (_view == kListView) {
        ReleaseOnList();
    } else if (_view == kNowPlayingView) {
        if (VideoShows()) ToggleFullScreen();
        else OnNowPlayingTap(point);
    }
}

void CMediaPane::ReleaseOnList() {
    const int row = _list.Release(GetHeight());
    // Release gives -1 after a drag, so scrolling never opens a row. A row that MayOpenRow refuses
    // leaves the view and the saved offsets unchanged.
    if (row >= 0 && MayOpenRow(row)) {
        PostToParent(WM_MEDIA_SELECT_ITEM, (WPARAM)row, 0);
        SetLoadingStatus();
        ShowStatusLine();
        _view = kStatusView;
        _list.SaveOffset();
    }
    Invalidate();
}

void CMediaPane::CancelPress() {
    if (!_enabled) return;
    if (_returnArmed) RestartReturnTimer();
    if (_video) return;
    if (_list.Cancel(GetHeight())) Invalidate();
}

// ---- painting ----

// The text of the view about to be painted, and whether the video shows
// through the now-playing view (the side panel's back key hears of each
// stretch of video once).
void CMediaPane::PreparePaint() {
    if (ListShows(*this)) return;
    if (_view == kNowPlayingView) {
        if (VideoShows()) {
            // Posted when _videoShown turns from false to true, not at each paint. Only a
            // now-playing paint without video resets the flag.
            if (!_videoShown) PostToParent(WM_MEDIA_SHOW_BACK, 0, 1);
            _videoShown = true;
            return;
        }
        _videoShown = false;
        // The title text is doubled for "&" before the times are added; the gap between them is a
        // line holding one space.
        _text.SetText(_trackText.empty() ? std::wstring(kLoadingTrackInfo)
                                         : Literal(_trackText) + kTimeGap + _timeText);
        DressText(true);
    } else if (_view == kStatusView) {
        DressText(false);
        ShowStatusLine();
    }
}

void CMediaPane::DrawContent(HDC back) {
    const int width = GetWidth(), height = GetHeight();
    // The same test as in PreparePaint, so a list is never drawn with a text prepared for another
    // view.
    const bool list = ListShows(*this);
    // A list covers all but its footer strip: only that much of the picture.
    PaintPicture(back, list ? height - kListFooter : 0, width, height);
    if (list) {
        _list.Paint(back, width, height - kListFooter);
    } else if (_view == kNowPlayingView) {
        PaintNowPlaying(back, width, height);
    } else if (_view == kStatusView) {
        RECT used;
        _text.Draw(&used, back, 0, 0);
    }
}

// The part of the pane's picture under rows top to height of the pane.
void CMediaPane::PaintPicture(HDC dc, int top, int width, int height) {
    // A full-screen pane no longer lies over its own part of the picture, so the ground colour
    // stands in.
    if (_fullScreen) {
        FillRectColor(dc, RECT{0, top, width, height}, kMediaGround);
        return;
    }
    const RECT& at = GetRect();  // in the window's coordinates, as the picture
    // top moves source and target alike, so the footer strip shows the same pixels as in a whole
    // paint.
    _paneImage->DrawStretched(dc, 0, top, width, height, at.left, at.top + top, at.right, at.bottom, false);
}

void CMediaPane::PaintNowPlaying(HDC dc, int width, int height) {
    // Reads the flag PreparePaint set and does not ask VideoShows again, so the drawing matches
    // the text prepared.
    if (_videoShown) {
        FillRectColor(dc, RECT{0, 0, width, height}, kVideoKey);
        return;
    }
    PaintTrackText(dc, width);
    PaintProgress(dc);
}

void CMediaPane::DressText(bool trackLines) {
    CTextStyle* style = TextStyle(kStatusStyle);
    int pitch = 0;
    // A status line skips the call and keeps pitch 0. The fitted style is a member because the
    // text is drawn after this returns.
    const bool stacked = trackLines && CellFittedStyle(*style, &_stackedStyle, &pitch);
    _text.SetTextStyle(stacked ? &_stackedStyle : style);
    _text.SetRowPitch(pitch);
}

// The track text clipped to its rectangle, which ends where the bar begins:
// a long title or a wrapped Japanese one never runs over the bar or out of
// the pane.
void CMediaPane::PaintTrackText(HDC dc, int width) {
    const int clipWidth = width - 2 * kMediaTextInset;
    // With the bar at 300 in a pane 400 high this gives 280, and the clip, starting at 20, ends
    // exactly at 300.
    const int clipHeight = std::min(GetHeight(), (int)_places.progress.y) - kMediaTextInset;
    if (clipWidth <= 0 || clipHeight <= 0) return;
    // The bitmap is kept between paints and made anew only when too small in either direction.
    if (_textClip.GetWidth() < clipWidth || _textClip.GetHeight() < clipHeight)
        _textClip.CreateForScreen(clipWidth, clipHeight);
    HDC clip = _textClip.GetHdc();
    // The background is copied in first, so pixels the text leaves untouched come back unchanged.
    BitBlt(clip, 0, 0, clipWidth, clipHeight, dc, kMediaTextInset, kMediaTextInset, SRCCOPY);
    RECT used;
    // The bitmap's origin is the pane's point (20, 20), hence the shift back by the inset.
    _text.Draw(&used, clip, -kMediaTextInset, -kMediaTextInset);
    BitBlt(dc, kMediaTextInset, kMediaTextInset, clipWidth, clipHeight, clip, 0, 0, SRCCOPY);
}

// The bar's picture, then as many percent of the fill's left part as the
// track has played.
void CMediaPane::PaintProgress(HDC dc) {
    const POINT at = _places.progress;
    _progressImage->Draw(dc, at.x, at.y, false);
    const int fillWidth = (int)((double)_progressFill->GetWidth() * _progress);
    if (fillWidth <= 0) return;
    // Source and target are equally wide, so the fill is cut off, not squeezed: a 200 pixel fill
    // at 0.25 shows its left 50 pixels.
    _progressFill->DrawStretched(dc, at.x, at.y, at.x + fillWidth, at.y + _progressFill->GetHeight(), 0, 0, fillWidth,
                                 _progressFill->GetHeight(), false);
}
