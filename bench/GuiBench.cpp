// Drawing surfaces: composing a page of the console's shape and copying it to
// the screen, against a plain memcpy of the page's bytes measured in the same
// run; a transparent copy of a button-sized image; one caption line.
//
// The page is what the console's pages draw on every full paint, from the
// image library and language library the build makes: the page background
// (image 102, drawn as window backgrounds are, key colour skipped), 24 image
// buttons (the first 24 button-sized pictures of the pack that have
// key-colour borders, drawn with the key colour see-through) and 40 static
// caption lines in the console's text styles, all straight onto the screen,
// as a window paints into its paint DC. Goal: at most 4 times the memcpy.
#include "BenchRatio.h"
#include "BenchScreen.h"
#include "BenchSmoke.h"
#include "TestSupport.h"
#include "core/Process.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"
#include "foundation/MemoryDC.h"
#include "foundation/TextElement.h"
#include "foundation/TextStyle.h"
#include "gui/Gdi.h"
#include "gui/internal/Screen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1368;
constexpr int kHeight = 768;
constexpr int kButtons = 24;
constexpr int kLines = 40;
constexpr double kGoalTimesMemcpy = 4.0;
// The pages' caption styles: mostly 16 to 24 pixels, a title of 32 and 42,
// one of the home page's 74-pixel captions.
constexpr int kCaptionStyles[10] = {3, 4, 5, 6, 8, 9, 10, 12, 20, 1};

HBITMAP Dib(int width, int height, int bpp, bool topDown, BYTE** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = topDown ? -height : height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = (WORD)bpp;
    info.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    *bits = static_cast<BYTE*>(p);
    return b;
}

void FillPattern(BYTE* bits, size_t bytes, int seed) {
    for (size_t i = 0; i < bytes; ++i) bits[i] = (BYTE)(i * 31 + seed);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The yardstick: one memcpy of the page's 24-bit bytes, timed between the
// page's runs so that both see the same machine.
class FrameMemcpy {
public:
    FrameMemcpy() : _from(kBytes), _to(kBytes) { FillPattern(_from.data(), kBytes, 1); }
    double TimeUs() {
        Clock::time_point start = Clock::now();
        std::memcpy(_to.data(), _from.data(), kBytes);
        benchmark::ClobberMemory();
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }

private:
    static constexpr size_t kBytes = (size_t)kWidth * kHeight * 3;
    std::vector<BYTE> _from, _to;
};

// True when the picture is button-sized and has key-colour pixels on its
// border (its corners, as the console's rounded buttons do).
bool IsKeyedButton(CImage& image) {
    const int w = image.GetWidth(), h = image.GetHeight();
    if (w < 60 || w > 400 || h < 40 || h > 200) return false;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, image.GetBitmap());
    bool keyed = GetPixel(dc, 0, 0) == KEY_COLOR || GetPixel(dc, w - 1, h - 1) == KEY_COLOR;
    SelectObject(dc, old);
    DeleteDC(dc);
    return keyed;
}

// A device root with the built packs and the Latin font, the text styles set
// up for the large screen and the page's parts loaded.
struct Page {
    testsupport::TempDeviceRoot root;
    HMODULE images = nullptr;
    CImage* background = nullptr;
    std::vector<CImage*> buttons;
    std::vector<std::unique_ptr<CTextElement>> captions;

    Page() {
        plat::ConfigureScreen(kWidth, kHeight);
        fs::create_directories(root.HostPath("Nand Flash/fonts"));
        for (const char* pack : {"VelmoraImages.dll", "VelmoraStrings_en.dll"})
            fs::copy_file(fs::path(VELMORA_PACK_DIR) / pack, root.HostPath(std::string("Nand Flash/") + pack));
        fs::copy_file(VELMORA_LATIN_FONT_FILE, root.HostPath("Nand Flash/fonts/lte50344.ttf"));
        InstallFonts();
        LanguageFace face = FaceForLanguage(0);
        SetupTextStyles(face.face, face.charset);
        SetUILanguage(0);
        images = LoadLibraryW(L"\\Nand Flash\\VelmoraImages.dll");
        background = GetImage(images, 102);
        for (int id = 105; id < 1000 && (int)buttons.size() < kButtons; ++id) {
            CImage* image = GetImage(images, id);
            if (image->GetBitmap() && IsKeyedButton(*image)) buttons.push_back(image);
        }
        // Two columns of captions.
        for (int id = 1; id < 3000 && (int)captions.size() < kLines; ++id) {
            std::wstring text = LoadUIString(id);
            if (text.size() < 8 || text.size() > 32 || text.find(L'\n') != std::wstring::npos) continue;
            const int i = (int)captions.size();
            auto caption = std::make_unique<CTextElement>(id, TextStyle(kCaptionStyles[i % 10]), 0xFFFFFFFF);
            caption->SetPosition(40 + (i % 2) * 680, 20 + (i / 2) * 37, kAnchorLeftTop, kTextLeftBottom);
            captions.push_back(std::move(caption));
        }
    }
    bool Complete() const {
        return background->GetBitmap() && (int)buttons.size() == kButtons && (int)captions.size() == kLines;
    }

    void Compose(HDC back) {
        background->DrawPart(back, 0, 0, kWidth, kHeight);
        for (int i = 0; i < kButtons; ++i)
            buttons[(size_t)i]->Draw(back, 30 + (i % 6) * 222, 40 + (i / 6) * 180, true);
        RECT used;
        for (auto& caption : captions) caption->Draw(&used, back, 0, 0);
    }
};

void BM_ComposeConsolePage(benchmark::State& state) {
    Page page;
    if (!page.Complete()) {
        state.SkipWithError("the packs lack the page's parts");
        return;
    }
    HDC screen = GetDC(nullptr);
    FrameMemcpy yardstick;
    std::vector<double> pageUs, memcpyUs;
    const std::vector<BYTE> blank = benchscreen::Pixels();
    bool composed = true;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        if (!benchratio::SubjectFault()) page.Compose(screen);
        pageUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        memcpyUs.push_back(yardstick.TimeUs());
        // What the page drew, checked once (the screen keeps it).
        if (pageUs.size() == 1) composed = benchscreen::Pixels() != blank;
        if (!benchratio::Did(state, composed, "the page's composition left the screen as it was")) break;
    }
    ReleaseDC(nullptr, screen);
    state.counters["page_us"] = Median(pageUs);
    state.counters["memcpy_us"] = Median(memcpyUs);
    state.counters["goal_x"] = kGoalTimesMemcpy;
    benchratio::Report(state, "x_memcpy", Median(pageUs), Median(memcpyUs));
    page.captions.clear();
    FreeImageCache();
}
BENCHMARK(BM_ComposeConsolePage)->Unit(benchmark::kMicrosecond)->Apply(benchsmoke::MinTime<2>);

// The yardstick alone.
void BM_MemcpyPage(benchmark::State& state) {
    size_t bytes = (size_t)kWidth * kHeight * 3;
    std::vector<BYTE> from(bytes), to(bytes);
    FillPattern(from.data(), bytes, 1);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
}
BENCHMARK(BM_MemcpyPage)->Unit(benchmark::kMicrosecond);

// A 300 x 100 button image (rounded corners and a two-pixel border of key
// colour) onto the back buffer. Arg 0: a bitmap the program may still write;
// 1: one marked immutable, as decoded images are.
void BM_TransparentImage300x100(benchmark::State& state) {
    plat::ConfigureScreen(kWidth, kHeight);
    HDC screen = GetDC(nullptr);
    HDC back = CreateCompatibleDC(screen);
    HBITMAP backBitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    SelectObject(back, backBitmap);
    BYTE* bits = nullptr;
    HBITMAP image = Dib(300, 100, 24, true, &bits);
    int stride = (300 * 3 + 3) & ~3;
    constexpr int kRadius = 14;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 300; ++x) {
            BYTE* p = bits + y * stride + x * 3;
            int cx = std::clamp(x, kRadius, 299 - kRadius), cy = std::clamp(y, kRadius, 99 - kRadius);
            bool key = (x - cx) * (x - cx) + (y - cy) * (y - cy) > (kRadius - 2) * (kRadius - 2);
            p[0] = key ? 0x11 : (BYTE)x;
            p[1] = key ? 0x00 : (BYTE)y;
            p[2] = key ? 0x11 : 0x80;
        }
    }
    if (state.range(0)) PlatformGdi_SetBitmapImmutable(image);
    HDC images = CreateCompatibleDC(screen);
    SelectObject(images, image);
    for (auto _ : state) TransparentImage(back, 500, 300, 300, 100, images, 0, 0, 300, 100, 0x110011);
    DeleteDC(images);
    DeleteObject(image);
    DeleteDC(back);
    DeleteObject(backBitmap);
    ReleaseDC(nullptr, screen);
}
BENCHMARK(BM_TransparentImage300x100)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
