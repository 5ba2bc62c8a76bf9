// CTrackProgressView: the program view's centre panel for programs without a
// panel of their own: a marker that walks round the lap track (the layout
// metrics' track path) with the workout's share done, and for programs with
// segments a progress bar with the stage's share and the time it has left.
//
// The page owns one view, sets the program number when a workout starts
// (SetMode), and the position and the progress on each refresh; a refresh
// that changes nothing repaints nothing, one that moves the marker or the
// progress repaints those parts alone. A view narrower than its picture (the
// climber's, whose cadence keypad stands at the right) draws the picture's
// left part and then its right end, and its bar as much shorter: the track
// keeps its place and size. GUI thread; paints through the shared back
// buffer.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/controls/windows/BaseWnd.h"

class CImage;

class CTrackProgressView : public CTimerWnd {
public:
    CTrackProgressView();
    ~CTrackProgressView() override;

    using CBaseWnd::Create;
    // The window over picture kBackground, the stage caption and the time text above
    // the bar's two ends.
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    // Moves the view; the time text follows the bar's right end. With
    // `repaint`, the whole view is drawn again.
    void SetWindowRect(const RECT* rect, BOOL repaint) override;
    // The progress part shows unless the program is the manual program (0)
    // or a calorie or distance goal (9, 10); then the view shows.
    void SetMode(int programNumber);
    // An index into the track path; one outside it (below 0, or beyond the
    // last point) is 0, the start.
    void SetPosition(int index);
    // The stage's share done (capped at 100, truncated; below 0 or not a
    // number is 0) and its seconds left (below 0 is 0), as minutes and
    // seconds. Redraws only while shown.
    void SetProgress(float percent, int remainingSeconds);

    void DrawContent(HDC dc) override;

    int GetPosition() const { return _position; }
    int GetProgress() const { return _progress; }
    bool HasProgressPart() const { return _progressPart; }
    // The marker image the position draws (203 on the way out, 228 back).
    CImage* MarkerImage() const;
    // Where the marker image is drawn, in the view's coordinates.
    POINT MarkerOrigin() const;
    const CTextElement& GetCaption() const { return _caption; }
    const CTextElement& GetTimeText() const { return _timeText; }
    // The bar's drawn width: its image's, less what the view lacks of the
    // picture's width.
    int BarWidth() const;

private:
    void PlaceTexts();
    // The picture's part under `part` (view coordinates) at dc's origin.
    void DrawPicture(HDC dc, const RECT& part);
    void Redraw();
    // Repaints `part` alone (view coordinates).
    void RedrawPart(const RECT& part);
    void UpdateCaption();
    // Where the marker is drawn.
    RECT MarkerRect() const;
    // The texts, the bar and its fill: what a change of progress repaints.
    RECT ProgressRect() const;

    CTextElement _timeText;
    CTextElement _caption;
    CImage* _picture;
    CImage* _outwardMarker;
    CImage* _returnMarker;
    CImage* _bar;
    CImage* _fill;
    int _position;
    int _progress;
    bool _progressPart;
    // Where the texts were last drawn; empty before.
    RECT _textsDrawn{};
};
