// CMemoryOverlay: a small diagnostic window with memory figures, shared by
// all pages (g_pageShared), hidden and empty unless something starts its
// TIMER_MEMORY_OVERLAY, which refreshes the figures whenever the available physical
// memory changed. It draws its text in white over what its parent draws
// behind it. GUI thread.
#pragma once

#include "BaseWnd.h"
#include "core/SystemStatus.h"
#include "gui/GdiText.h"

// The overlay's refresh timer.
constexpr UINT_PTR TIMER_MEMORY_OVERLAY = 200;

class CMemoryOverlay : public CTimerWnd {
public:
    CMemoryOverlay();
    // Kills TIMER_MEMORY_OVERLAY and deletes the font and brush.
    ~CMemoryOverlay() override;

    using CTimerWnd::Create;
    // Also notes the idle time and tick count at creation.
    BOOL Create(CWnd* parent, int left, int top, int right, int bottom) override;
    void DrawContent(HDC dc) override;

    const wchar_t* GetText() const { return _text; }
    int GetChangeCount() const { return _changeCount; }
    DWORD GetStartTick() const { return _startTick; }
    DWORD GetIdleAtStart() const { return _idleAtStart; }
    const MEMORYSTATUS& GetLastStatus() const { return _lastStatus; }

    DECLARE_MESSAGE_MAP()
    afx_msg void OnTimer(UINT_PTR id);

private:
    DWORD _startTick;
    DWORD _idleAtStart;
    wchar_t _text[1024];
    MEMORYSTATUS _lastStatus;
    int _changeCount;
    DWORD _lastAvailable;
    int _drop;
    HBRUSH _brush;
    HFONT _font;
    LOGFONTW _logFont;
};
