// CMessageTicker.
#include "MessageTicker.h"

#include "WorkoutMessages.h"
#include "WorkoutStyles.h"
#include "core/Messages.h"
#include "core/Sync.h"
#include "foundation/Image.h"
#include "foundation/TextStyle.h"
#include "foundation/controls/windows/BaseWnd.h"
#include "foundation/layout/PageBands.h"
#include "settings/SystemSettings.h"

#include "gui/CPaintDC.h"

#include <algorithm>

namespace {

constexpr UINT kBlinkMs = 2000;
// A scroll moves the text this many pixels a step, one step every 40 ms.
constexpr int kScrollPixels = 3;
constexpr DWORD kScrollStepMs = 40;
constexpr UINT kCentredLine = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kLeftLine = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kShowInPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW;
constexpr UINT kHideInPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW;

// Pixel rows left clear between the band's rule and the line's cell.
constexpr int kClearOfBand = 2;

// `font` no taller than `room` pixels (a height given as the cell's).
LOGFONTW NoTallerThan(LOGFONTW font, int room) {
    if (font.lfHeight > room) font.lfHeight = room;
    return font;
}

int TextWidth(HDC dc, const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), (int)text.size(), &size);
    return size.cx;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMessageTicker, CWnd)
ON_WM_PAINT()
ON_WM_TIMER()
END_MESSAGE_MAP()

CMessageTicker::CMessageTicker()
    : _stopRequest(false),
      _mode(kIdle),
      _stopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      _thread(nullptr),
      _threadId(0),
      _style(TextStyle(workoutstyles::kTicker)),
      _blinkTimer(0),
      _rect{},
      _background(nullptr) {
    _thread = CreateThread(nullptr, 0, &CMessageTicker::ThreadMain, this, 0, &_threadId);
}

CMessageTicker::~CMessageTicker() {
    {
        CriticalSectionLock lock(&_lock);
        _queue.clear();
        _stopRequest = true;
    }
    SetEvent(_stopEvent);
    PostThreadMessageW(_threadId, WM_TICKER_END, 0, 0);
    WaitForSingleObject(_thread, INFINITE);
    CloseHandle(_thread);
    CloseHandle(_stopEvent);
    KillBlink();
}

BOOL CMessageTicker::Create(CWnd* parent, int left, int top, int right, int bottom, CImage* background) {
    _rect = RECT{left, top, right, bottom};
    // The strip reaches up across the rule that ends the page's top band:
    // its line stands under it, clear of it.
    const int band = CSystemSettings::IsLargeScreen() ? kWorkoutTopBandBottom.large : kWorkoutTopBandBottom.tenInch;
    _lineTop = std::clamp(band + kClearOfBand - top, 0, Height());
    const BOOL created = CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD, _rect, parent, 0);
    CBaseWnd::ParkPointer();
    _surface.CreateForScreen(Width(), Height());
    Reset();
    _background = background;
    return created;
}

// The strip's part of the page's background, made once, when the strip
// first has something to show (the page's picture is not decoded for a page
// not shown): the scroll thread copies it and never touches the image cache
// of the GUI thread.
void CMessageTicker::PrepareBackgroundPart() {
    if (_backgroundPart.GetHdc()) return;
    _backgroundPart.CreateForScreen(Width(), Height());
    FillRectColor(_backgroundPart.GetHdc(), RECT{0, 0, Width(), Height()}, 0);
    if (_background) _background->DrawPart(_backgroundPart.GetHdc(), _rect.left, _rect.top, _rect.right, _rect.bottom);
}

// ---- the GUI thread ----

void CMessageTicker::RequestStop() {
    _stopRequest = true;
    SetEvent(_stopEvent);
}

void CMessageTicker::KillBlink() {
    if (_blinkTimer && m_hWnd) KillTimer(_blinkTimer);
    _blinkTimer = 0;
}

void CMessageTicker::Reset() {
    {
        CriticalSectionLock lock(&_lock);
        _queue.clear();
        RequestStop();
        // A scroll sets itself idle when it sees the request.
        if (_mode == kStatic) _mode = kIdle;
    }
    KillBlink();
    if (m_hWnd) ShowWindow(SW_HIDE);
}

void CMessageTicker::Stop() {
    {
        CriticalSectionLock lock(&_lock);
        RequestStop();
        _queue.clear();
        _mode = kIdle;
    }
    KillBlink();
    Reset();
}

void CMessageTicker::ShowBlinkingText(const std::wstring& text) {
    {
        CriticalSectionLock lock(&_lock);
        // A notice wins over a scroll.
        if (_mode == kScrolling) RequestStop();
        _mode = kStatic;
    }
    _text = text;
    _style = TextStyle(workoutstyles::kTicker);
    PrepareBackgroundPart();
    KillBlink();
    _blinkTimer = SetTimer(TIMER_TICKER_BLINK, kBlinkMs, nullptr);
    ShowWindow(SW_SHOW);
    Invalidate(FALSE);
}

void CMessageTicker::QueueScroll(const std::wstring& text) {
    Entry entry{text, std::make_unique<CTextStyle>()};
    const CTextStyle* ticker = TextStyle(workoutstyles::kTicker);
    entry.style->SetFont(NoTallerThan(ticker->GetFont(), LineHeight()), ticker->GetColour());
    PrepareBackgroundPart();
    {
        CriticalSectionLock lock(&_lock);
        _queue.push_back(std::move(entry));
    }
    PostThreadMessageW(_threadId, WM_TICKER_SCROLL, 0, 0);
}

int CMessageTicker::GetMode() const {
    CriticalSectionLock lock(&_lock);
    return _mode;
}

size_t CMessageTicker::QueuedCount() const {
    CriticalSectionLock lock(&_lock);
    return _queue.size();
}

void CMessageTicker::OnTimer(UINT_PTR id) {
    if (id == 0 || id != _blinkTimer) return;
    CTextStyle* ticker = TextStyle(workoutstyles::kTicker);
    _style = _style == ticker ? TextStyle(workoutstyles::kTickerAlternate) : ticker;
    Invalidate(FALSE);
}

void CMessageTicker::OnPaint() {
    CPaintDC paint(this);
    CBaseWnd::ParkPointer();
    const int mode = GetMode();
    if (mode == kScrolling) return;  // the thread draws
    PrepareBackgroundPart();
    HDC dc = _surface.GetHdc();
    BitBlt(dc, 0, 0, Width(), Height(), _backgroundPart.GetHdc(), 0, 0, SRCCOPY);
    if (mode == kStatic) {
        RECT line{0, _lineTop, Width(), Height()};
        CTextStyle style;
        style.SetFont(NoTallerThan(_style->GetFont(), LineHeight()), _style->GetColour());
        style.Select(dc);
        DrawTextW(dc, _text.c_str(), (int)_text.size(), &line, kCentredLine);
        style.Restore(dc);
    }
    BitBlt(paint.m_hDC, 0, 0, Width(), Height(), dc, 0, 0, SRCCOPY);
}

// ---- the ticker thread ----

DWORD CMessageTicker::ThreadMain(LPVOID parameter) {
    auto* ticker = static_cast<CMessageTicker*>(parameter);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TICKER_END) break;
        if (msg.message == WM_TICKER_SCROLL) ticker->ScrollNext();
    }
    return 0;
}

bool CMessageTicker::StopRequested() {
    CriticalSectionLock lock(&_lock);
    return _stopRequest;
}

void CMessageTicker::EndScroll() {
    CriticalSectionLock lock(&_lock);
    if (_mode == kStatic) return;
    _mode = kIdle;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, kHideInPlace);
}

void CMessageTicker::ScrollNext() {
    Entry entry;
    {
        CriticalSectionLock lock(&_lock);
        _stopRequest = false;
        ResetEvent(_stopEvent);
        // A notice showing keeps the strip; the text waits in the queue.
        if (_queue.empty() || _mode == kStatic) return;
        entry = std::move(_queue.front());
        _queue.pop_front();
        _mode = kScrolling;
    }
    // Placed without a move or a size: nothing here waits for the GUI thread.
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, kShowInPlace);
    HDC window = ::GetDC(m_hWnd);
    const int width = Width(), height = Height();
    CMemoryDC surface(window, width, height);
    HDC dc = surface.GetHdc();
    entry.style->Select(dc);
    const int textWidth = TextWidth(dc, entry.text);
    for (int x = width; x > -textWidth; x -= kScrollPixels) {
        if (StopRequested()) break;
        BitBlt(dc, 0, 0, width, height, _backgroundPart.GetHdc(), 0, 0, SRCCOPY);
        RECT line{x, _lineTop, width, height};
        DrawTextW(dc, entry.text.c_str(), (int)entry.text.size(), &line, kLeftLine);
        BitBlt(window, 0, 0, width, height, dc, 0, 0, SRCCOPY);
        WaitForSingleObject(_stopEvent, kScrollStepMs);
    }
    entry.style->Restore(dc);
    if (!StopRequested()) BitBlt(window, 0, 0, width, height, _backgroundPart.GetHdc(), 0, 0, SRCCOPY);
    ::ReleaseDC(m_hWnd, window);
    EndScroll();
}
