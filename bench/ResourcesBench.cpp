// Resources: decoding a full-screen picture from an image library (target:
// under 30 ms), GetImage of a cached id, and the language library's strings.
//
// Decode arg: 0 a 1368 x 768 RGB picture of gradients and panels (what the
// console's backgrounds look like), 1 the same size of noise (nothing for the
// compressor to find), 2 noise with an alpha channel (a 32-bit ARGB DIB).
// Each runs the console's whole path: LoadLibraryW'd pack, resource stream,
// imaging factory, PNG decoder, DIB sink. A decode that gave no picture of
// the full screen's size fails the benchmark; VELMORA_BENCH_FAULT=subject
// asks for a picture the library does not hold.
#include "BenchRatio.h"
#include "PngSamples.h"
#include "TestSupport.h"
#include "core/Process.h"
#include "core/internal/ResourcePack.h"
#include "foundation/Image.h"
#include "foundation/LanguageStrings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

namespace {

constexpr int kWidth = 1368;
constexpr int kHeight = 768;

std::string FullScreenPicture(int kind) {
    pngtest::PngShape s;
    s.width = kWidth;
    s.height = kHeight;
    s.colorType = kind == 2 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    int channels = kind == 2 ? 4 : 3;
    s.samples.resize((size_t)kWidth * kHeight * channels);
    std::mt19937 random(7);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &s.samples[((size_t)y * kWidth + x) * channels];
            bool panel = (x / 200 + y / 150) % 3 == 0;
            for (int c = 0; c < channels; ++c)
                p[c] = kind == 0 ? (uint8_t)(panel ? 40 + c * 30 : (x * (c + 1) + y) / 8) : (uint8_t)random();
        }
    return pngtest::MakePng(s);
}

// A device root with an image library of the three pictures and a language
// library of 500 strings, loaded once for all benchmarks.
struct Device {
    testsupport::TempDeviceRoot root;
    HMODULE images = nullptr;

    Device() {
        plat::PackWriter pictures;
        for (int kind = 0; kind < 3; ++kind) pictures.Add("PNG_IMAGES", (uint16_t)(101 + kind), FullScreenPicture(kind));
        root.WriteHostFile("Nand Flash/VelmoraImages.dll", pictures.Build());
        images = LoadLibraryW(L"\\Nand Flash\\VelmoraImages.dll");

        plat::PackWriter strings;
        std::vector<std::pair<uint32_t, std::wstring>> texts;
        for (uint32_t id = 1; id <= 500; ++id) texts.emplace_back(id, L"Text number " + std::to_wstring(id));
        strings.AddStrings(texts);
        root.WriteHostFile("Nand Flash/VelmoraStrings_en.dll", strings.Build());
        SetUILanguage(0);
    }
};

Device& TheDevice() {
    static Device device;  // its folder removed at the program's end
    return device;
}

void BM_DecodeFullScreenPng(benchmark::State& state) {
    HMODULE images = TheDevice().images;
    int id = benchratio::SubjectFault() ? 999 : 101 + (int)state.range(0);
    for (auto _ : state) {
        HBITMAP bitmap = LoadBitmapFromResource(images, id, L"PNG_IMAGES");
        BITMAP picture{};
        const bool decoded = bitmap && GetObjectW(bitmap, sizeof picture, &picture) == sizeof picture &&
                             picture.bmWidth == kWidth && std::abs(picture.bmHeight) == kHeight;
        DeleteObject(bitmap);
        if (!benchratio::Did(state, decoded, "a decode gave no full-screen picture")) break;
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_DecodeFullScreenPng)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_GetImageCached(benchmark::State& state) {
    HMODULE images = TheDevice().images;
    GetImage(images, 101);
    for (auto _ : state) benchmark::DoNotOptimize(GetImage(images, 101));
}
BENCHMARK(BM_GetImageCached);

void BM_LoadUIString(benchmark::State& state) {
    TheDevice();
    int id = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadUIString(id));
        id = id % 500 + 1;
    }
}
BENCHMARK(BM_LoadUIString);

// Freeing the language library and loading it again, 500 strings converted.
void BM_SetUILanguage(benchmark::State& state) {
    TheDevice();
    for (auto _ : state) SetUILanguage(0);
}
BENCHMARK(BM_SetUILanguage)->Unit(benchmark::kMicrosecond);

}  // namespace
