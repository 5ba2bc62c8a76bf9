// CMediaPane: views, list, touch and drag, scroll stack, return timer, full
// screen and progress bar of both media panes.
#include "MediaPane.h"

#include "CriticalSection.h"
#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "playback/MediaListEntry.h"

#include "gui/CPaintDC.h"

#include <algorithm>

namespace {

constexpr COLORREF kPaneWhite = 0xFFFFFF;
constexpr COLORREF kVideoKey = 0x100010;  // the controller's video shows through it
constexpr COLORREF kPressedBand = 0xB49D78;
constexpr COLORREF kRuleDark = 0x2D271E;
constexpr COLORREF kRuleLight = 0x87755A;
constexpr int kArrowImage = 253;
constexpr int kProgressImage = 257;
constexpr int kProgressFillImage = 256;
constexpr int kStatusStyle = 38;
constexpr int kRowStyle = 45;
constexpr int kPressedRowStyle = 46;
constexpr int kTextMargin = 20;  // the text element's inset, and the rows' left and right ends
constexpr int kListFooter = 5;  // the pane's bottom strip stays its picture
constexpr int kClampSlack = 50;  // a list scrolled to its end stops this far above the pane's bottom
constexpr int kCanvasPanes = 3;  // the row canvas is this many pane heights
constexpr const wchar_t* kLoadingTrackInfo = L"Loading Track Info";
// Names are the library's own: an "&" in one ("Tide & Stone") is a
// character, not a mnemonic prefix.
constexpr UINT kRowFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
constexpr const wchar_t* kTimeGap = L"\r\n \r\n";

// The text element draws prefixes: every "&" of the library's text doubled.
std::wstring Literal(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        out += c;
        if (c == L'&') out += L'&';
    }
    return out;
}

std::wstring TwoDigits(int n) { return n < 10 ? L"0" + std::to_wstring(n) : std::to_wstring(n); }

template <class T>
void GrowTo(std::vector<T>& v, size_t size) {
    if (v.size() < size) v.resize(size);
}

}  // namespace

std::wstring MediaLengthText(int seconds) {
    if (seconds < 0) return std::wstring();
    return TwoDigits(seconds / 60) + L":" + TwoDigits(seconds % 60);
}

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

CMediaPane::CMediaPane(int paneImageId, int initialStringId, const std::wstring& initialText)
    : _arrowImage(GetImage(g_imageModule, kArrowImage)),
      _progressImage(GetImage(g_imageModule, kProgressImage)),
      _progressFill(GetImage(g_imageModule, kProgressFillImage)),
      _paneImage(GetImage(g_imageModule, paneImageId)) {
    SetPaintUnder(PaintUnder::kNothing);
    SetBackgroundColor(kPaneWhite);
    if (initialStringId) _text.SetStringId(initialStringId, TextStyle(kStatusStyle), 0xFFFFFFFF);
    else _text.SetText(initialText, TextStyle(kStatusStyle), 0xFFFFFFFF);
}

CMediaPane::~CMediaPane() { DrainListEntries(m_hWnd); }

void CMediaPane::CreatePane(CWnd* parent, int left, int top, int right, int bottom) {
    _places = PlacesOfScreen();
    _fullScreen = false;
    Create(parent, left, top, right, bottom);
    const int width = right - left, height = bottom - top;
    _text.SetBoundingRect(kTextMargin, kTextMargin, width - kTextMargin, height, kAnchorLeftTop, kTextCentreTop);
    _canvas.Create(width, (kCanvasPanes * height + kMediaRowPitch - 1) / kMediaRowPitch);
}

void CMediaPane::PostToParent(UINT message, WPARAM wParam, LPARAM lParam) {
    if (HWND parent = ::GetParent(m_hWnd)) ::PostMessageW(parent, message, wParam, lParam);
}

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
    PostToParent(WM_MEDIA_SET_VIDEO_RECT, (WPARAM)_places.video, 0);
    MoveTo(_places.pane, HWND_BOTTOM);
}

void CMediaPane::SettleView() {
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
    FillRectColor(dc, RECT{overlap.left - left, overlap.top - top, overlap.right - left, overlap.bottom - top},
                  kVideoKey);
}

void CMediaPane::ShowLoading() {
    if (_view == kStatusView) return;
    if (_returnArmed || _view == kNowPlayingView) RestartReturnTimer();
    SetLoadingStatus();
    ShowStatusLine();
    _view = kStatusView;
    RestorePosition();
    Invalidate();
}

std::wstring CMediaPane::GetFirstEntryName() const { return _entries.empty() ? std::wstring() : _entries[0]; }

RECT CMediaPane::GetProgressRect() const {
    return RECT{_places.progress.x, _places.progress.y, _places.progress.x + _progressFill->GetWidth(),
                _places.progress.y + _progressFill->GetHeight()};
}

void CMediaPane::ClearEntries() {
    _entries.clear();
    _lengths.clear();
    _rows.clear();
    _canvas.ForgetAll();
}

// ---- reports ----

LRESULT CMediaPane::OnTimerMessage(WPARAM id, LPARAM) {
    if (id == TIMER_MEDIA_RETURN) {
        _view = kNowPlayingView;
        RestorePosition();
        SettleView();
        ClearEntries();
        PostToParent(WM_MEDIA_SHOW_BACK, 0, 1);
        KillTimer(TIMER_MEDIA_RETURN);
        _returnArmed = false;
        Invalidate();
    }
    return Default();
}

LRESULT CMediaPane::OnListBegin(WPARAM count, LPARAM) {
    if (_connection != MEDIA_CONNECTED) return 0;  // the connection report wins
    if (_returnArmed || _view == kNowPlayingView) RestartReturnTimer();
    ClearEntries();
    _showLengths = false;
    _expectedCount = (int)count;
    _scroll = 0;
    Invalidate();
    return 0;
}

LRESULT CMediaPane::OnListItem(WPARAM entry, LPARAM count) {
    std::unique_ptr<MediaListEntry> owned = TakeListEntry(entry);
    if (owned && _connection == MEDIA_CONNECTED) ReceiveEntry(*owned, (int)count);
    return 0;
}

std::wstring CMediaPane::EntryName(const MediaListEntry& entry) const { return entry._name; }

void CMediaPane::ReceiveEntry(const MediaListEntry& entry, int count) {
    const int index = entry._index;
    if (index < 0 || index >= count) return;
    if (_returnArmed || _view == kNowPlayingView) RestartReturnTimer();
    const size_t size = (size_t)index + 1;
    if (entry._kind == MEDIA_ENTRY_TRACK || entry._kind == MEDIA_ENTRY_VIDEO) {
        _showLengths = true;
        GrowTo(_lengths, size);
        _lengths[(size_t)index] = MediaLengthText(entry._length);
    }
    PostToParent(WM_MEDIA_SHOW_BACK, 0, entry._kind == MEDIA_ENTRY_TOP_LEVEL ? 0 : 1);
    OnEntryArrived(entry);
    _view = kListView;
    RestorePosition();
    GrowTo(_entries, size);
    GrowTo(_rows, size);
    _entries[(size_t)index] = EntryName(entry);
    _rows[(size_t)index] = RowState{true, _showLengths};
    _expectedCount = count;
    _canvas.Forget(index);
    RepaintIfInView(index, count);
}

// The first paint waits for a screenful (or the whole shorter list); later
// rows repaint only when they fall into view. A list coming back after a back
// press opens at the offset saved when it was left.
void CMediaPane::RepaintIfInView(int index, int count) {
    if (_drag == kDragging) return;
    const int first = _scroll >= 0 ? _scroll / kMediaRowPitch : 0;
    const bool restore = _restoreScroll && !_scrollStack.empty();
    const int visible = GetHeight() / kMediaRowPitch + 1 + (restore ? _scrollStack.back() / kMediaRowPitch : 0);
    const int have = (int)_entries.size();
    if (have < count && have < visible) return;
    if (index < first || index >= first + visible) return;
    if (restore) {
        _restoreScroll = false;
        _scroll = _scrollStack.back();
        _scrollStack.pop_back();
    }
    Invalidate();
}

LRESULT CMediaPane::OnConnection(WPARAM state, LPARAM) {
    _connection = (int)state;
    if (_connection >= MEDIA_NOT_CONNECTED && _connection <= MEDIA_CONNECTION_FAILED) {
        SetConnectionStatus(_connection);
        ShowStatusLine();
        if (_connection == MEDIA_CONNECTED) {
            _scrollStack.clear();
            _restoreScroll = false;
        }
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
    if ((int)total != 0) _total = std::max((int)total, 0);
    _timeText = MediaTimeText(_elapsed, _total);
    _progress = _total > 0 ? std::min((double)_elapsed / (double)_total, 1.0) : 0.0;
    if (_view == kNowPlayingView) Invalidate();
    return 0;
}

LRESULT CMediaPane::OnSelectionDone(WPARAM, LPARAM) {
    _view = kNowPlayingView;
    SettleView();
    ClearEntries();
    ClearStatus();
    _timeText.clear();
    _trackText.clear();
    Invalidate();
    return 0;
}

// ---- touch ----

int CMediaPane::RowAt(int y) const { return (_scroll + y - 10) / kMediaRowPitch; }

void CMediaPane::OnLButtonDown(UINT, CPoint point) {
    if (!_enabled || _drag == kDragging) return;
    if (_returnArmed) KillTimer(TIMER_MEDIA_RETURN);
    if (_view == kListView) {
        const int row = RowAt(point.y);
        if (row >= 0 && row < (int)_entries.size()) {
            _drag = kRowPressed;
            _pressedRow = row;
        } else {
            _drag = kDragging;  // below the last row a touch drags at once
        }
    }
    _scrollAtPress = _scroll;
    _lastX = point.x;
    _lastY = point.y;
    Invalidate();
}

void CMediaPane::OnMouseMove(UINT, CPoint point) {
    if (!_enabled) return;
    if (_returnArmed) KillTimer(TIMER_MEDIA_RETURN);
    if (_view != kListView) return;
    if (_drag == kRowPressed && _pressedRow >= 0 && RowAt(point.y) != _pressedRow) {
        _pressedRow = -1;
        _drag = kDragging;
    }
    if (_drag != kDragging) return;
    _scroll += _lastY - point.y;
    _lastX = point.x;
    _lastY = point.y;
    Invalidate();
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
    if (_drag == kDragging) EndDrag();
    _drag = kIdle;
    if (_pressedRow >= 0 && MayOpenRow(_pressedRow)) {
        PostToParent(WM_MEDIA_SELECT_ITEM, (WPARAM)_pressedRow, 0);
        SetLoadingStatus();
        ShowStatusLine();
        _view = kStatusView;
        _scrollStack.push_back(_scroll);
        _restoreScroll = false;
    }
    _pressedRow = -1;
    Invalidate();
}

// The clamp: a list scrolled to its end stops kClampSlack above the pane's
// bottom, one shorter than the pane does not scroll.
void CMediaPane::EndDrag() {
    const int rows = (int)_entries.size() * kMediaRowPitch;
    const int height = GetHeight();
    if (_scroll < 0 || height > rows + kClampSlack) _scroll = 0;
    else _scroll = std::min(_scroll, rows - height + kClampSlack);
    _drag = kIdle;
}

void CMediaPane::CancelPress() {
    if (!_enabled) return;
    if (_returnArmed) RestartReturnTimer();
    if (_video) return;
    if (_drag == kDragging) {
        EndDrag();
    } else if (_pressedRow >= 0) {
        _drag = kIdle;
    } else {
        return;
    }
    _pressedRow = -1;
    Invalidate();
}

// ---- painting ----

void CMediaPane::DrawContent(HDC back) {
    const int width = GetWidth(), height = GetHeight();
    const bool connected = _connection == MEDIA_CONNECTED;
    const bool list = _view == kListView && connected;
    // A list covers all but its footer strip: only that much of the picture.
    PaintPicture(back, list ? height - kListFooter : 0, width, height);
    if (list) {
        PaintList(back, width, height);
    } else if (_view == kNowPlayingView) {
        PaintNowPlaying(back, width, height);
    } else if (_view == kStatusView) {
        DressText(false);
        ShowStatusLine();
        RECT used;
        _text.Draw(&used, back, 0, 0);
    }
}

// The part of the pane's picture under rows top to height of the pane.
void CMediaPane::PaintPicture(HDC dc, int top, int width, int height) {
    if (_fullScreen) {
        FillRectColor(dc, RECT{0, top, width, height}, kPaneWhite);
        return;
    }
    const RECT& at = GetRect();  // in the window's coordinates, as the picture
    _paneImage->DrawStretched(dc, 0, top, width, height, at.left, at.top + top, at.right, at.bottom, false);
}

// White where no row lies (above the first when pulled down, below the
// last), then the rows from the canvas, then a held row's band.
void CMediaPane::PaintList(HDC dc, int width, int height) {
    const int listHeight = height - kListFooter;
    const int rowsTop = std::clamp(-_scroll, 0, listHeight);
    const int rowsBottom = std::clamp((int)_entries.size() * kMediaRowPitch - _scroll, rowsTop, listHeight);
    if (rowsTop > 0) FillRectColor(dc, RECT{0, 0, width, rowsTop}, kPaneWhite);
    if (rowsBottom < listHeight) FillRectColor(dc, RECT{0, rowsBottom, width, listHeight}, kPaneWhite);
    _canvas.Paint(dc, _scroll, listHeight, (int)_entries.size(),
                  [this](HDC rowDc, int row, int y) { DrawRow(rowDc, row, y); });
    if (_drag != kRowPressed || _pressedRow < 0 || _pressedRow >= (int)_entries.size()) return;
    const int y = _pressedRow * kMediaRowPitch - _scroll;
    FillRectColor(dc, RECT{kTextMargin, y, width - kTextMargin, y + 30}, kPressedBand);
    CTextStyle* style = TextStyle(kPressedRowStyle);
    style->Select(dc);
    RECT name{kTextMargin, y + 5, width - 100, y + 25};
    DrawTextW(dc, _entries[(size_t)_pressedRow].c_str(), -1, &name, kRowFormat);
    style->Restore(dc);
}

// One row onto its white band at y: the name, the length (track lists) or
// the arrow, and the two rules under it.
void CMediaPane::DrawRow(HDC dc, int row, int y) {
    if (row >= (int)_rows.size() || !_rows[(size_t)row].arrived) return;
    const int right = _places.pane.right - _places.pane.left;
    HPEN dark = CreatePen(PS_SOLID, 1, kRuleDark);
    HPEN light = CreatePen(PS_SOLID, 1, kRuleLight);
    CTextStyle* style = TextStyle(kRowStyle);
    style->Select(dc);
    RECT name{kTextMargin, y + 5, right - 100, y + 25};
    DrawTextW(dc, _entries[(size_t)row].c_str(), -1, &name, kRowFormat);
    if (_rows[(size_t)row].withLength) {
        RECT length{right - 100, y + 5, right - kTextMargin, y + 25};
        const std::wstring& text = (size_t)row < _lengths.size() ? _lengths[(size_t)row] : std::wstring();
        DrawTextW(dc, text.c_str(), -1, &length, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    } else {
        _arrowImage->Draw(dc, right - 40, y + 5, true);
    }
    style->Restore(dc);
    HGDIOBJ previous = SelectObject(dc, dark);
    MoveToEx(dc, kTextMargin, y + 35, nullptr);
    LineTo(dc, right - kTextMargin, y + 35);
    SelectObject(dc, light);
    MoveToEx(dc, kTextMargin, y + 36, nullptr);
    LineTo(dc, right - kTextMargin, y + 36);
    SelectObject(dc, previous);
    DeleteObject(dark);
    DeleteObject(light);
}

void CMediaPane::PaintNowPlaying(HDC dc, int width, int height) {
    if (VideoShows()) {
        if (!_videoShown) PostToParent(WM_MEDIA_SHOW_BACK, 0, 1);  // once for each stretch of video
        _videoShown = true;
        FillRectColor(dc, RECT{0, 0, width, height}, kVideoKey);
        return;
    }
    _videoShown = false;
    _text.SetText(_trackText.empty() ? std::wstring(kLoadingTrackInfo) : Literal(_trackText) + kTimeGap + _timeText);
    DressText(true);
    PaintTrackText(dc, width);
    PaintProgress(dc);
}

void CMediaPane::DressText(bool trackLines) {
    CTextStyle* style = TextStyle(kStatusStyle);
    int pitch = 0;
    const bool stacked = trackLines && CellFittedStyle(*style, &_stackedStyle, &pitch);
    _text.SetTextStyle(stacked ? &_stackedStyle : style);
    _text.SetRowPitch(pitch);
}

// The track text clipped to its rectangle, which ends where the bar begins:
// a long title or a wrapped Japanese one never runs over the bar or out of
// the pane.
void CMediaPane::PaintTrackText(HDC dc, int width) {
    const int clipWidth = width - 2 * kTextMargin;
    const int clipHeight = std::min(GetHeight(), (int)_places.progress.y) - kTextMargin;
    if (clipWidth <= 0 || clipHeight <= 0) return;
    if (_textClip.GetWidth() < clipWidth || _textClip.GetHeight() < clipHeight)
        _textClip.CreateForScreen(clipWidth, clipHeight);
    HDC clip = _textClip.GetHdc();
    BitBlt(clip, 0, 0, clipWidth, clipHeight, dc, kTextMargin, kTextMargin, SRCCOPY);
    RECT used;
    _text.Draw(&used, clip, -kTextMargin, -kTextMargin);
    BitBlt(dc, kTextMargin, kTextMargin, clipWidth, clipHeight, clip, 0, 0, SRCCOPY);
}

// The bar's picture, then as many percent of the fill's left part as the
// track has played.
void CMediaPane::PaintProgress(HDC dc) {
    const POINT at = _places.progress;
    _progressImage->Draw(dc, at.x, at.y, false);
    const int fillWidth = (int)((double)_progressFill->GetWidth() * _progress);
    if (fillWidth <= 0) return;
    _progressFill->DrawStretched(dc, at.x, at.y, at.x + fillWidth, at.y + _progressFill->GetHeight(), 0, 0, fillWidth,
                                 _progressFill->GetHeight(), false);
}
