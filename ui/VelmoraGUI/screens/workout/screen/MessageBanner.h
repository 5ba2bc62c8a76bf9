// CMessageBanner: the workout page's banner of course messages. It shows one
// text at a time for its own number of milliseconds (TIMER_BANNER) and queues
// the texts that come meanwhile, first in first out; it hides itself when
// the queue runs dry. Course messages come from the content on a USB drive:
// at most kBannerQueueLimit texts wait, later ones are dropped with a debug
// line, and a long text wraps, in a smaller style when it needs more lines
// than the banner holds, and is cut at the banner's edges.
//
// Modes: 0 normal (at the bottom of the page's children, the text straight
// over the page's background), 1 overlay over the course video (on top, the
// banner in the video key colour), 2 the sprint program's (on top, over the
// background); modes 1 and 2 put a dark box behind the text. A mode change
// restacks a showing banner without restarting its timer.
//
// The page owns one banner, creates it hidden and moves it between its
// rectangles with SetWindowRect. GUI thread; paints through the shared back
// buffer.
#pragma once

#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/BaseWnd.h"

#include <deque>
#include <string>

constexpr UINT_PTR TIMER_BANNER = 237;
constexpr size_t kBannerQueueLimit = 32;

class CImage;

class CMessageBanner : public CTimerWnd {
public:
    CMessageBanner();
    ~CMessageBanner() override;

    using CBaseWnd::Create;
    // The hidden window, over the part of the page's background (kPageBackground)
    // under it.
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    // Queues the text while another shows (unless `flush`, which drops the
    // queue); otherwise shows it at once for `milliseconds`.
    void ShowText(const std::wstring& text, int milliseconds, bool flush);
    // Queue and text emptied, timer stopped, hidden.
    void Clear();
    void SetOverlayMode(int mode);
    // Moves the banner and lays its text out in the new rectangle.
    void SetWindowRect(const RECT* rect, BOOL repaint) override;

    void DrawContent(HDC dc) override;
    afx_msg void OnTimer(UINT_PTR id);

    bool IsBusy() const { return _busy; }
    int GetMode() const { return _mode; }
    size_t QueuedCount() const { return _queue.size(); }
    std::wstring GetText() const { return _text.GetText(); }
    CTextStyle* GetTextStyle() const { return _text.GetTextStyle(); }
    // The dark box behind the text in modes 1 and 2, in the banner's
    // coordinates; empty without a text or in mode 0.
    RECT TextBox();

    DECLARE_MESSAGE_MAP()

private:
    struct Entry {
        std::wstring text;
        int milliseconds;
    };

    void Restack();
    void LayoutText();
    // The text, in the style it fits the banner in.
    void SetBannerText(const std::wstring& text);
    void ChooseStyle();
    void Redraw();

    std::deque<Entry> _queue;
    CTextElement _text;
    CTextStyle _stackedStyle;  // the text in Chinese and Japanese (CTextElement::SetStackedTextStyle)
    CImage* _pageBackground;
    bool _busy;
    int _mode;
};
