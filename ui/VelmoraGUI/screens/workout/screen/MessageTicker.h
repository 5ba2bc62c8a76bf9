// CMessageTicker: the workout page's one-line message strip. It shows one
// notice still and centred, changing colour every 2 seconds (the request to
// hold the heart-rate grips), for as long as the page wants, and it owns a
// thread that can scroll queued texts across the strip from right to left,
// 3 pixels every 40 ms. The strip is hidden whenever it has nothing to show.
// Its top reaches across the rule that ends the page's top band
// (layout/PageBands.h): the line is centred in the part under the band, two
// rows clear of the rule, in the ticker style's font or, where that is taller
// than the part, the same font as tall as the part.
//
// Threads: the GUI thread creates, shows, stops, resets and paints the
// ticker and runs its blink timer; the ticker thread (started by the
// constructor, ended and waited for by the destructor) scrolls, drawing
// straight onto the window from a surface of its own, with a text style of
// its own filled on the GUI thread from the ticker style: the global styles
// keep a drawing's state in themselves and the banner draws with the same
// one meanwhile. The lock guards the queue, the stop request and the mode,
// and a scroll takes it once a step only to read the stop request; the stop
// request also wakes the scroll's 40 ms wait, so Stop and Reset end a
// scroll at once.
//
// Nothing in the console queues a text to scroll; QueueScroll is the path
// for tests. The page owns one ticker, created with the page.
#pragma once

#include "CriticalSection.h"
#include "foundation/MemoryDC.h"

#include "gui/Afx.h"

#include <deque>
#include <memory>
#include <string>

class CImage;
class CTextStyle;

constexpr UINT_PTR TIMER_TICKER_BLINK = 233;

class CMessageTicker : public CWnd {
public:
    enum Mode { kIdle = 0, kScrolling = 1, kStatic = 2 };

    // Starts the ticker thread.
    CMessageTicker();
    // Stops a scroll, ends the thread and waits for it.
    ~CMessageTicker() override;

    // Drops the queue, ends a scroll, stops the blink and hides the strip.
    virtual void Reset();
    // The hidden strip at the rectangle (in the parent's coordinates) over
    // the part of `background` (the page's full background) under it.
    virtual BOOL Create(CWnd* parent, int left, int top, int right, int bottom, CImage* background);
    virtual void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);

    // `text` centred and blinking between the ticker style and its
    // alternate; a blink already running starts again.
    void ShowBlinkingText(const std::wstring& text);
    // The queue dropped, a scroll ended, idle; then Reset.
    void Stop();
    // Queues `text` and asks the thread to scroll it (tests only).
    void QueueScroll(const std::wstring& text);

    int GetMode() const;
    size_t QueuedCount() const;
    DWORD GetThreadId() const { return _threadId; }
    UINT_PTR GetBlinkTimer() const { return _blinkTimer; }
    CTextStyle* GetCurrentStyle() const { return _style; }
    std::wstring GetText() const { return _text; }

    DECLARE_MESSAGE_MAP()

private:
    struct Entry {
        std::wstring text;
        std::unique_ptr<CTextStyle> style;
    };

    static DWORD ThreadMain(LPVOID ticker);
    void ScrollNext();
    // One step of a scroll: false when a stop was requested.
    bool StopRequested();
    // Ends a scroll: idle and hidden unless the GUI thread has put a notice up.
    void EndScroll();
    void RequestStop();
    void KillBlink();
    void PrepareBackgroundPart();
    int Width() const { return _rect.right - _rect.left; }
    int Height() const { return _rect.bottom - _rect.top; }
    // The line's room: the strip under the page's top band.
    int LineHeight() const { return Height() - _lineTop; }

    mutable CriticalSection _lock;
    std::deque<Entry> _queue;  // guarded
    bool _stopRequest;         // guarded
    int _mode;                 // guarded
    HANDLE _stopEvent;  // set with the stop request: wakes a scroll's wait
    HANDLE _thread;
    DWORD _threadId;
    // GUI thread only.
    std::wstring _text;
    CTextStyle* _style;
    UINT_PTR _blinkTimer;
    CMemoryDC _surface;
    // Written on the GUI thread before the first notice or scroll (never
    // again); read by both threads.
    CMemoryDC _backgroundPart;
    RECT _rect;
    int _lineTop = 0;  // the line's top in the strip: clear of the band's rule
    CImage* _background;
};
