// What the window-base tests share: a headless screen with the back buffer
// and a main window to put windows on, test pictures in an image library of
// their own, or the console's built packs in a language of choice.
#pragma once

#include "CoreTestHooks.h"
#include "GuiTestFixture.h"
#include "GuiTestHooks.h"
#include "PngSamples.h"
#include "TestWindow.h"
#include "core/Codec.h"
#include "core/Debug.h"
#include "core/Process.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextStyle.h"
#include "foundation/layout/LayoutMetrics.h"
#include "gui/CWnd.h"
#include "settings/SystemSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace controlstest {

constexpr COLORREF kBlue = RGB(20, 40, 200);
constexpr COLORREF kRed = RGB(230, 20, 10);
constexpr COLORREF kGreen = RGB(10, 220, 30);

inline bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A picture of one colour with an optional KEY_COLOR rectangle, as PNG bytes.
inline std::string Picture(int width, int height, COLORREF fill, RECT key = RECT{}) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool inKey = x >= key.left && x < key.right && y >= key.top && y < key.bottom;
            pixels.push_back(inKey ? KEY_COLOR : fill);
        }
    return pngtest::MakeRgbPng(width, height, pixels);
}

// The screen, the back buffer and the layout metrics of its size and a black
// full-screen main window; images and texts are set up by the test's choice.
class WindowTest : public guitest::GuiTestFixture {
protected:
    explicit WindowTest(int width = kDefaultWidth, int height = kDefaultHeight) : GuiTestFixture(width, height) {
        PlatformDebug_BeginCapture();  // settings written without a database say so
        CreateBackBuffer(width, height);
        g_layoutMetrics = new CLayoutMetrics;
        _main.Create(nullptr, RECT{0, 0, width, height}, WS_VISIBLE | WS_POPUP);
        Pump();
    }
    ~WindowTest() override {
        if (_displayStarted) plat::DisplayStop();
        FreeImageCache();
        FreeBackBuffer();
        delete g_layoutMetrics;
        g_layoutMetrics = nullptr;
        if (g_imageModule) FreeLibrary(g_imageModule);
        g_imageModule = nullptr;
        if (g_languageModule) FreeLibrary(g_languageModule);
        g_languageModule = nullptr;
        _systemSettings.SetLanguage((tagLANGUAGE)0);
        PlatformDebug_EndCapture();
    }

    CWnd* Main() { return CWnd::FromHandle(_main.Hwnd()); }
    HWND MainHwnd() const { return _main.Hwnd(); }

    // `pack` becomes the image library (g_imageModule).
    void UseImages(const plat::PackWriter& pack) {
        DeviceRoot().WriteHostFile("Nand Flash/TestImages.dll", pack.Build());
        g_imageModule = LoadLibraryW(L"\\Nand Flash\\TestImages.dll");
        ASSERT_NE(g_imageModule, nullptr);
    }

    // The console's image library of this screen size and the language
    // library, texts and styles of `language`, as the main window sets them up.
    void UseConsolePacks(int language) {
        namespace fs = std::filesystem;
        fs::create_directories(DeviceRoot().HostPath("Nand Flash"));
        for (const fs::directory_entry& e : fs::directory_iterator(VELMORA_PACK_DIR))
            if (e.path().extension() == ".dll" && !fs::exists(DeviceRoot().HostPath("Nand Flash/") + e.path().filename().string()))
                fs::copy_file(e.path(), DeviceRoot().HostPath("Nand Flash/") + e.path().filename().string());
        if (!g_imageModule)
            g_imageModule = LoadLibraryW(CSystemSettings::GetScreenWidth() == 1368 ? L"\\Nand Flash\\VelmoraImages.dll"
                                                                                   : L"\\Nand Flash\\VelmoraImages10Inch.dll");
        ASSERT_NE(g_imageModule, nullptr);
        SetUILanguage(language);
        LanguageFace face = FaceForLanguage(language);
        SetupTextStyles(face.face, face.charset);
    }

    // UseConsolePacks, then the console's display, headless (nothing shows;
    // what is handed to it is counted), until the test ends.
    void UseConsoleDisplay(int language) {
        UseConsolePacks(language);
        plat::DisplayOptions headless;
        headless.kind = plat::DisplayKind::Headless;
        _displayStarted = plat::DisplayStart(headless);
        EXPECT_TRUE(_displayStarted);
    }

    // Messages the pump dispatched to `hwnd`.
    int Count(UINT message, HWND hwnd) const {
        int n = 0;
        for (const guitest::Dispatched& d : LogOf(message)) n += d.hwnd == hwnd;
        return n;
    }

    static POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    static POINT Centre(CWnd& window) {
        RECT r;
        window.GetWindowRect(&r);
        return Centre(r);
    }
    void Tap(POINT at) { GuiTestFixture::Tap(at.x, at.y); }
    using GuiTestFixture::Tap;

    // The screen shows `part` of the image (all of it by default) with its
    // top-left corner at `origin`, KEY_COLOR pixels aside; says where not.
    ::testing::AssertionResult ScreenShows(CImage* image, POINT origin, RECT part = RECT{}) const {
        CMemoryDC surface;
        surface.CreateForScreen(image->GetWidth(), image->GetHeight());
        image->Draw(surface.GetHdc(), 0, 0, false);
        if (part.right == 0) part = RECT{0, 0, image->GetWidth(), image->GetHeight()};
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x) {
                const COLORREF want = GetPixel(surface.GetHdc(), x, y);
                if (want == KEY_COLOR) continue;
                const COLORREF got = Pixel(origin.x + x, origin.y + y);
                if (got != want)
                    return ::testing::AssertionFailure() << "image pixel (" << x << ", " << y << ") is " << std::hex
                                                         << want << ", the screen shows " << got;
            }
        return ::testing::AssertionSuccess();
    }

private:
    guitest::TestWindow _main{RGB(0, 0, 0)};
    bool _displayStarted = false;
};

}  // namespace controlstest
