// The screen size and the layout scale that follow from it. Nothing is
// cached: each call asks the display again, through a memory DC made for the
// call, as the pages expect.
#include "gui/Gdi.h"
#include "settings/SystemSettings.h"

namespace {

constexpr int kLargeWidth = 1368;
constexpr int kLargeHeight = 768;

int ScreenCaps(int index) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return 0;
    int value = GetDeviceCaps(dc, index);
    DeleteDC(dc);
    return value;
}

}  // namespace

int CSystemSettings::GetScreenWidth() { return ScreenCaps(HORZRES); }

int CSystemSettings::GetScreenHeight() { return ScreenCaps(VERTRES); }

bool CSystemSettings::IsLargeScreen() { return GetScreenWidth() == kLargeWidth && GetScreenHeight() == kLargeHeight; }

double CSystemSettings::GetScaleX() { return GetScreenWidth() * (1.0 / kLargeWidth); }

double CSystemSettings::GetScaleY() { return GetScreenHeight() * (1.0 / kLargeHeight); }

double CSystemSettings::GetScale() { return (GetScaleY() + GetScaleX()) * 0.5; }
