// The home page's screen lock and its hidden settings gesture, and the
// touches that count as activity.
//
// Locking darkens what the screen shows (a capture scaled by 0.4) and locks
// every button but the lock button; a debounce (1.4 s after locking, 0.7 s
// after unlocking) swallows a second press. The four screen corners tapped
// in any order, each within two seconds of the one before, open the
// settings page.
#include "HomeScreen.h"

#include "core/Time.h"
#include "foundation/Image.h"
#include "foundation/controls/windows/ConsoleMessages.h"
#include "settings/SystemSettings.h"

namespace {

constexpr int kLockedImage = 268, kLockedPressedImage = 267;
constexpr int kUnlockedImage = 270, kUnlockedPressedImage = 269;
constexpr double kLockedDim = 0.4;
constexpr int kCornerSize = 100;
constexpr DWORD kCornerWindowMs = 2001;  // a tap this late starts the gesture again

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
    // The page as it shows now goes dark; the lock button on it stays usable.
    UpdateWindow();
    DarkenScreen(kLockedDim);
    lock.Invalidate(FALSE);
}

void CHomeScreen::Unlock() {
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
