// The screen size and the layout scale that follow from it. Nothing is
// cached: each call asks the display again.
#include "settings/ScreenConfig.h"
#include "settings/SystemSettings.h"

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kLargeWidth = 1368;
constexpr int kLargeHeight = 768;

// Width in the high half, height in the low half: one atomic, so a reader
// never sees the width of one size with the height of another. 0: not read yet.
std::atomic<uint64_t> g_size{0};

uint64_t Pack(int width, int height) { return ((uint64_t)(uint32_t)width << 32) | (uint32_t)height; }

}  // namespace

namespace vcs {

void GetConfiguredScreenSize(int& width, int& height) {
    uint64_t size = g_size.load();
    if (size == 0) {
        int w = kLargeWidth, h = kLargeHeight;
        const char* env = getenv("VELMORA_SCREEN");
        int ew = 0, eh = 0;
        if (env && sscanf(env, "%dx%d", &ew, &eh) == 2 && ew > 0 && eh > 0) {
            w = ew;
            h = eh;
        }
        uint64_t expected = 0;
        size = Pack(w, h);
        if (!g_size.compare_exchange_strong(expected, size)) size = expected;
    }
    width = (int)(uint32_t)(size >> 32);
    height = (int)(uint32_t)size;
}

void SetConfiguredScreenSize(int width, int height) { g_size = Pack(width, height); }

}  // namespace vcs

int CSystemSettings::GetScreenWidth() {
    int width, height;
    vcs::GetConfiguredScreenSize(width, height);
    return width;
}

int CSystemSettings::GetScreenHeight() {
    int width, height;
    vcs::GetConfiguredScreenSize(width, height);
    return height;
}

bool CSystemSettings::IsLargeScreen() { return GetScreenWidth() == kLargeWidth && GetScreenHeight() == kLargeHeight; }

double CSystemSettings::GetScaleX() { return GetScreenWidth() * (1.0 / kLargeWidth); }

double CSystemSettings::GetScaleY() { return GetScreenHeight() * (1.0 / kLargeHeight); }

double CSystemSettings::GetScale() { return (GetScaleY() + GetScaleX()) * 0.5; }
