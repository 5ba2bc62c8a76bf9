// CMediaPane: the content pane of a media window, what the iPod window's
// CNowPlayingWnd and the USB window's CUsbTrackPanel share.
//
// The pane shows one of three views: 0 a status line (the connection state,
// or a loading notice while a list is requested), 1 the scrolling list of the
// current library level, 2 now playing (the track text, its position and a
// progress bar) or, for a video, the video colour key through which the
// controller's video shows. It learns everything from the reports its media
// window re-posts to it (controller -> main window -> page -> window -> pane)
// and answers by posting to that window: WM_MEDIA_SELECT_ITEM for a tapped
// row, WM_MEDIA_SHOW_BACK to choose between back and close, and
// WM_MEDIA_SET_VIDEO_RECT with the address of a layout-metrics rectangle
// (never a local: the controller reads it on its own thread).
//
// A WM_MEDIA_LIST_ITEM carries a heap copy of the entry (MediaListEntry.h),
// which the pane frees once read; entries still queued when the pane goes
// are drained. The list view is the pane's part CMediaList (MediaList.h):
// the pane hands it the entries and, while it shows, the touches, and does
// what it answers (repaint, select the row tapped). A tap on a video toggles
// full screen. TIMER_MEDIA_RETURN takes the pane back to the
// now-playing view 30 s after the user went back from it and let go.
//
// The derived panes give the differences: the status texts (as strings at
// construction), when video shows, the z-order of full screen and what a tap on the now-playing view
// or on a row may do. GUI thread only.
#pragma once

#include "MediaList.h"
#include "MediaPlaces.h"
#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/BaseWnd.h"

#include <array>
#include <string>

class CImage;
struct MediaListEntry;

// The status lines of a pane's source (language string ids): the loading
// notice of a list request, and the line of each connection state 0-3.
struct MediaStatusStrings {
    UINT loading;
    std::array<UINT, 4> connection;
};

constexpr UINT_PTR TIMER_MEDIA_RETURN = 203;
constexpr UINT kMediaReturnMs = 30000;

class CMediaPane : public CTimerWnd {
public:
    enum View { kStatusView = 0, kListView = 1, kNowPlayingView = 2 };

    ~CMediaPane() override;

    // fullScreen false; the window, and the text element's bounding
    // rectangle (20, 20, width - 20, height).
    virtual void CreatePane(CWnd* parent, int left, int top, int right, int bottom);
    // Shown back in its own place at the bottom of the z-order.
    void Show() override;
    // Leaves full screen: the video rectangle posted to the window, the pane
    // back in its place. Nothing when not in full screen.
    void RestorePosition();
    // The now-playing view needs a connection: without one the pane shows
    // the status view, back in its place. After each change of the view or
    // the connection, so that the paint only reads them.
    void SettleView();
    // Back was pressed: the loading notice while the upper list comes; from
    // the now-playing view the return timer runs. Nothing in the status view.
    void ShowLoading();
    // Drops a press or ends a drag (a press elsewhere on the window).
    void CancelPress();
    // While the pane's video fills the screen, the part of `requester` over
    // it takes the video colour key in dc, whose origin is the screen point
    // (left, top): a control standing on the video shows it round its shape.
    void PaintVideoUnder(CBaseWnd* requester, int left, int top, HDC dc);

    // The list view's part: its entries, scroll and saved offsets.
    CMediaList& List() { return _list; }
    const CMediaList& List() const { return _list; }
    std::wstring GetStatusText() const { return _text.GetText(); }
    void SetEnabled(bool enabled) { _enabled = enabled; }

    int GetView() const { return _view; }
    bool HasVideo() const { return _video; }
    bool IsVideoShown() const { return _videoShown; }
    bool IsFullScreen() const { return _fullScreen; }
    bool IsEnabled() const { return _enabled; }
    int GetConnection() const { return _connection; }
    const std::wstring& GetTimeText() const { return _timeText; }
    const std::wstring& GetTrackText() const { return _trackText; }
    double GetProgress() const { return _progress; }
    const MediaPlaces& GetPlaces() const { return _places; }
    // The progress bar's fill rectangle at its place: a tap inside it seeks
    // (left and top edges inside, right and bottom outside).
    RECT GetProgressRect() const;

    void PreparePaint() override;
    void DrawContent(HDC dc) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;

    DECLARE_MESSAGE_MAP()

protected:
    // The pane's picture (the part of it under the pane is its background)
    // and its status lines; the first shows that of connection state 0.
    CMediaPane(int paneImageId, const MediaStatusStrings& statusStrings);

    // ---- what the two panes do differently ----
    virtual MediaPlaces PlacesOfScreen() const = 0;
    // The video area, not the track text, shows in the now-playing view.
    virtual bool VideoShows() const = 0;
    // Where in the z-order the full-screen pane goes.
    virtual HWND FullScreenOrder() const = 0;
    // A release on the now-playing view without video.
    virtual void OnNowPlayingTap(CPoint) {}
    // Whether a tapped row may be selected.
    virtual bool MayOpenRow(int) const { return true; }
    virtual void OnEntryArrived(const MediaListEntry&) {}
    // The row's text for an entry: its name, unless the pane words it itself.
    virtual std::wstring EntryName(const MediaListEntry& entry) const;

    // Posted to the window that is the pane's parent now.
    void PostToParent(UINT message, WPARAM wParam, LPARAM lParam);
    void RestartReturnTimer();

    LRESULT OnTimerMessage(WPARAM id, LPARAM);
    LRESULT OnListBegin(WPARAM, LPARAM);
    LRESULT OnListItem(WPARAM entry, LPARAM count);
    LRESULT OnConnection(WPARAM state, LPARAM);
    LRESULT OnTrackInfo(WPARAM text, LPARAM lock);
    LRESULT OnPlayFlags(WPARAM trackIndex, LPARAM video);
    LRESULT OnPosition(WPARAM elapsed, LPARAM total);
    LRESULT OnSelectionDone(WPARAM, LPARAM);
    LRESULT OnIgnored(WPARAM, LPARAM) { return 0; }

    // Text style 38: the status line, or the track text with its times.
    CTextElement _text;
    std::wstring _timeText;
    std::wstring _trackText;
    int _view = kStatusView;
    bool _video = false;
    bool _videoShown = false;  // the video area showed at the last paint
    bool _fullScreen = false;
    bool _enabled = true;

private:
    // The loading notice of a list request.
    void SetLoadingStatus() { _statusId = _statusStrings.loading; }
    // The status line of connection state 0-3.
    void SetConnectionStatus(int state) { _statusId = _statusStrings.connection[(size_t)state]; }
    // No status line (nothing selected, or a selection done).
    void ClearStatus() { _statusId = 0; }
    // The text element shows the status line. Called as the status changes
    // and before the status view is painted, so that the back-or-close rules
    // read the line the user sees or is about to see.
    void ShowStatusLine();
    void ReceiveEntry(const MediaListEntry& entry, int count);
    void MoveTo(const RECT& rect, HWND order);
    void ToggleFullScreen();
    void ReleaseOnList();

    void PaintPicture(HDC dc, int top, int width, int height);
    void PaintNowPlaying(HDC dc, int width, int height);
    void PaintTrackText(HDC dc, int width);
    // The track text's lines (title, artist, album, times) as far apart in
    // Chinese and Japanese as in the other languages; the status line plain.
    void DressText(bool trackLines);
    void PaintProgress(HDC dc);

    MediaPlaces _places{};
    const MediaStatusStrings _statusStrings;
    UINT _statusId;  // the status line's string, 0 for none
    CMediaList _list;
    CImage* _progressImage;
    CImage* _progressFill;
    CImage* _paneImage = nullptr;
    int _total = 0, _elapsed = 0;
    int _connection = 0;
    bool _returnArmed = false;
    double _progress = 0;
    CMemoryDC _textClip;  // the now-playing text is drawn through it, clipped to its rectangle
    CTextStyle _stackedStyle;  // the track text's lines in Chinese and Japanese (CellFittedStyle)
};

// "mm:ss - mm:ss " of the position and the length.
std::wstring MediaTimeText(int elapsed, int total);
