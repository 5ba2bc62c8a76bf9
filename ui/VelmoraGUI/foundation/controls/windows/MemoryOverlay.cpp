// CMemoryOverlay.
#include "MemoryOverlay.h"

#include "foundation/MemoryDC.h"

#include "core/Text.h"
#include "core/Time.h"
#include "gui/CPaintDC.h"

#include <cwchar>

namespace {

// Turns memory readings into a block of text and paints it. OnTimer does the measuring: it
// compares the available physical memory with the last value seen and, when that moved, rebuilds
// the text and invalidates the window. DrawContent only draws the stored text, so a repaint for
// another reason shows the same figures.
constexpr DWORD kAvailableBeforeAnyChange = 0x6800000;
constexpr RECT kTextRect = {10, 10, 290, 80};
constexpr COLORREF kTextColour = 0xFFFFFF;

}  // namespace

BEGIN_MESSAGE_MAP(CMemoryOverlay, CTimerWnd)
ON_WM_TIMER()
END_MESSAGE_MAP()

CMemoryOverlay::CMemoryOverlay()
    : _startTick(0), _idleAtStart(0), _text{}, _lastStatus{}, _changeCount(0),
      _lastAvailable(kAvailableBeforeAnyChange), _drop(0), _brush(CreateSolidBrush(0)), _font(nullptr), _logFont{} {
    SetPaintUnder(PaintUnder::kParent);
    _logFont.lfHeight = 12;
    _logFont.lfWeight = FW_NORMAL;
    _logFont.lfQuality = CLEARTYPE_QUALITY;
    _logFont.lfCharSet = ANSI_CHARSET;
    // At most LF_FACESIZE - 1 characters are copied, and the structure starts zeroed, so the name
    // stays terminated even if it fills the array.
    std::wcsncpy(_logFont.lfFaceName, L"Avenir LT 55 Roman", LF_FACESIZE - 1);
    _font = CreateFontIndirectW(&_logFont);
}

CMemoryOverlay::~CMemoryOverlay() {
    if (m_hWnd) KillTimer(TIMER_MEMORY_OVERLAY);
    if (_font) DeleteObject(_font);
    if (_brush) DeleteObject(_brush);
}

BOOL CMemoryOverlay::Create(CWnd* parent, int left, int top, int right, int bottom) {
    BOOL created = CBaseWnd::Create(parent, left, top, right, bottom);
    _idleAtStart = GetIdleTime();
    _startTick = GetTickCount();
    return created;
}

void CMemoryOverlay::OnTimer(UINT_PTR id) {
    if (id != TIMER_MEMORY_OVERLAY) {
        Default();
        return;
    }
    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    // The first tick passes whatever it reads, so the text gets filled. Later ticks look at this
    // one figure alone: a change in load or virtual memory does not refresh the text by itself.
    if (_changeCount > 0 && status.dwAvailPhys == _lastAvailable) return;
    // Positive when memory was used up, negative when it was freed: from 5000 to 8000 the unsigned
    // difference wraps and the cast gives -3000. The first drop is measured from
    // kAvailableBeforeAnyChange.
    _drop = (int)(_lastAvailable - status.dwAvailPhys);
    ++_changeCount;
    _lastStatus = status;
    _lastAvailable = status.dwAvailPhys;
    // Nothing measures the processor usage: it stays 0.
    const int processorUsage = 0;
    wsprintfW(_text,
              L"Changes: %d\r\nMemory load: %u%%\r\nTotal physical: %u\r\nAvailable physical: %u\r\n"
              L"Available virtual: %u\r\nDrop: %d\r\nProcessor: %d%%",
              _changeCount, status.dwMemoryLoad, status.dwTotalPhys, status.dwAvailPhys, status.dwAvailVirtual, _drop,
              processorUsage);
    Invalidate();
}

void CMemoryOverlay::DrawContent(HDC back) {
    HGDIOBJ previousFont = SelectObject(back, _font);
    SetBkMode(back, TRANSPARENT);
    SetTextColor(back, kTextColour);
    RECT textRect = kTextRect;
    // Seven lines of a 12-pixel font need about 84 pixels, but the rectangle is 70 high; DT_NOCLIP
    // keeps the last line from being cut there.
    DrawTextW(back, _text, -1, &textRect, DT_NOCLIP);
    SelectObject(back, previousFont);
}
