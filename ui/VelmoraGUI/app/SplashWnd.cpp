// The splash window.
#include "SplashWnd.h"

#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "gui/CPaintDC.h"
#include "settings/SystemSettings.h"

// Loads the picture once, as the window is created, and unloads it on hiding; drawing in between
// only copies it.
BEGIN_MESSAGE_MAP(CSplashWnd, CBaseWnd)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CSplashWnd::CSplashWnd(CWnd* parent) : _picture(GetImage(g_imageModule, kSplashImageId)) {
    SetPaintUnder(PaintUnder::kNothing);
    Create(parent, 0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight());
    _picture->Load();
}

void CSplashWnd::DrawContent(HDC back) { _picture->Draw(back, 0, 0, false); }

void CSplashWnd::Hide() {
    // The window is hidden first, so the picture is not unloaded while still on show.
    CTimerWnd::Hide();
    _picture->Unload();
}
