// The splash window.
#include "SplashWnd.h"

#include "foundation/Image.h"
#include "foundation/MemoryDC.h"
#include "gui/CPaintDC.h"
#include "settings/SystemSettings.h"

BEGIN_MESSAGE_MAP(CSplashWnd, CBaseWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CSplashWnd::CSplashWnd(CWnd* parent) : _picture(GetImage(g_imageModule, kSplashImageId)) {
    Create(parent, 0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight());
    _picture->Load();
}

void CSplashWnd::OnPaint() {
    CPaintDC dc(this);
    if (!g_backBuffer) return;
    HDC back = g_backBuffer->GetHdc();
    _picture->Draw(back, 0, 0, false);
    BitBlt(dc.m_hDC, 0, 0, CSystemSettings::GetScreenWidth(), CSystemSettings::GetScreenHeight(), back, 0, 0, SRCCOPY);
}

void CSplashWnd::Hide() {
    CTimerWnd::Hide();
    _picture->Unload();
}
