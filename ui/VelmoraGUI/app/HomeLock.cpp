// The home page's screen lock and its hidden settings gesture, and the
// touches that count as activity.
//
// Locking darkens what the screen shows (a capture scaled by 0.4, which the
// lock's cover paints over the page) and locks every button but the lock
// button; a debounce (1.4 s after locking, 0.7 s after unlocking) swallows a
// second press. The four screen corners tapped in any order, each within
// two seconds of the one before, open the settings page.
#include "HomeScreen.h"

#include "core/Time.h"
#include "foundation/Image.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "settings/SystemSettings.h"

#include <algorithm>

namespace {

constexpr int kLockedImage = 268, kLockedPressedImage = 267;
constexpr int kUnlockedImage = 270, kUnlockedPressedImage = 269;
constexpr double kLockedDim = 0.4;
constexpr int kCornerSize = 100;
constexpr DWORD kCornerWindowMs = 2001;  // a tap this late starts the gesture again
// Rows of the screen taken at a time: a band (about 250 KB on the large
// screen) stays in the cache from its read through its scaling to its copy
// back.
constexpr int kCaptureBandRows = 64;

}  // namespace

void CHomeScreen::ToggleLock() {
    if (!_lockAllowed) return;
    _lockAllowed = false;
    if (_systemSettings.ScreenIsLocked()) {
        SetTimer(TIMER_LOCK_DEBOUNCE, kUnlockDebounceMs, nullptr);
        Unlock();
    } else {
        SetTimer(TIMER_LOCK_DEBOUNCE, kLockDebounceMs, nullptr);
        Lock();
    }
}

void CHomeScreen::Lock() {
    _systemSettings.LockScreen();
    CImageButton& lock = _homeButtons[kHomeLock];
    for (CImageButton* b : _buttons)
        if (b != &lock) b->SetLocked(true);
    lock.SetImages(g_imageModule, kLockedImage, kLockedPressedImage);
    lock.SetBackgroundDim(kLockedDim);
    // The page as it shows now (the lock button in its locked look
    // included) goes dark under the cover; the lock button over it stays
    // usable. The cover goes under the button while it is hidden, so that
    // showing it leaves the button as it was painted.
    UpdateWindow();
    _lockCover.BringWindowToTop();
    lock.BringWindowToTop();
    _lockCover.DarkenAtNextPaint(kLockedDim);
    _lockCover.Show();
}

void CHomeScreen::Unlock() {
    _lockCover.Hide();
    CImageButton& lock = _homeButtons[kHomeLock];
    lock.SetImages(g_imageModule, kUnlockedImage, kUnlockedPressedImage);
    _systemSettings.UnlockScreen();
    for (CImageButton* b : _buttons) {
        b->SetLocked(false);
        b->Invalidate(FALSE);
    }
    lock.SetBackgroundDim(1.0);
    Invalidate(FALSE);
}

void CHomeScreen::OnLButtonDown(UINT flags, CPoint point) {
    if (IsWindowVisible()) NoteActivity();
    CPageWnd::OnLButtonDown(flags, point);
}

void CHomeScreen::OnMouseMove(UINT flags, CPoint point) {
    NoteActivity();
    CPageWnd::OnMouseMove(flags, point);
}

void CHomeScreen::OnLButtonUp(UINT flags, CPoint point) {
    CPageWnd::OnLButtonUp(flags, point);
    if (!IsWindowVisible() || _systemSettings.ScreenIsLocked()) return;
    NoteActivity();
    CornerTap(point);
}

void CHomeScreen::CornerTap(CPoint point) {
    const int w = GetWidth(), h = GetHeight();
    const RECT corners[4] = {{0, 0, kCornerSize, kCornerSize},
                             {0, h - kCornerSize, kCornerSize, h},
                             {w - kCornerSize, h - kCornerSize, w, h},
                             {w - kCornerSize, 0, w, kCornerSize}};
    const DWORD now = GetTickCount();
    for (int i = 0; i < 4; ++i) {
        if (!PtInRect(&corners[i], point)) continue;
        // Unsigned: the time across the tick count's wrap is its true length.
        if (now - _lastCornerTick >= kCornerWindowMs)
            for (bool& corner : _corners) corner = false;
        _corners[i] = true;
        if (_corners[0] && _corners[1] && _corners[2] && _corners[3]) {
            PostToMain(WM_CONSOLE_GOTO_SETTINGS, (WPARAM)&_quickStart);
            for (bool& corner : _corners) corner = false;
        }
    }
    _lastCornerTick = now;
}

// ---- the lock's cover ----

CHomeScreen::CLockCover::CLockCover(CHomeScreen& page) : _page(page) { SetPaintUnder(PaintUnder::kNothing); }

// The picture is taken before the paint, which only copies it.
void CHomeScreen::CLockCover::PreparePaint() {
    if (_darkening <= 0) return;
    HDC screen = ::GetDC(m_hWnd);
    TakePicture(screen);
    ::ReleaseDC(m_hWnd, screen);
    _darkening = 0;
}

void CHomeScreen::CLockCover::DrawContent(HDC dc) {
    BitBlt(dc, 0, 0, GetWidth(), GetHeight(), _page._capture.GetHdc(), 0, 0, SRCCOPY);
}

// What the screen shows under the cover (the page as it showed when it was
// locked) is read into the picture a band of rows at a time and darkened
// there while it is still in the cache.
void CHomeScreen::CLockCover::TakePicture(HDC dc) {
    CMemoryDC& picture = _page._capture;
    const BITMAPINFOHEADER& header = picture.GetBitmapInfo().bmiHeader;
    // The picture is a DIB of its own: its pixels are scaled where they lie.
    const int rows = picture.GetHeight();
    const size_t stride = ((size_t)header.biWidth * 3 + 3) & ~(size_t)3;
    const int w = GetWidth(), h = std::min(GetHeight(), rows);
    for (int top = 0; top < h; top += kCaptureBandRows) {
        const int bottom = std::min(h, top + kCaptureBandRows);
        BitBlt(picture.GetHdc(), 0, top, w, bottom - top, dc, 0, top, SRCCOPY);
        // Bottom-up: the band's last row comes first in memory.
        BITMAPINFOHEADER band = header;
        band.biHeight = bottom - top;
        ScalePixels(static_cast<BYTE*>(picture.GetBits()) + (size_t)(rows - bottom) * stride, &band, _darkening);
    }
}

bool CHomeScreen::CLockCover::OverLockedButton(CPoint point) const {
    for (CImageButton* b : _page._buttons) {
        if (b == &_page._homeButtons[kHomeLock] || !b->IsShown()) continue;
        const RECT& r = b->GetRect();
        if (PtInRect(&r, point)) return true;
    }
    return false;
}

void CHomeScreen::CLockCover::OnLButtonDown(UINT flags, CPoint point) {
    if (!OverLockedButton(point)) _page.OnLButtonDown(flags, point);
}

void CHomeScreen::CLockCover::OnLButtonUp(UINT flags, CPoint point) {
    if (!OverLockedButton(point)) _page.OnLButtonUp(flags, point);
}

void CHomeScreen::CLockCover::OnMouseMove(UINT flags, CPoint point) {
    if (!OverLockedButton(point)) _page.OnMouseMove(flags, point);
}
