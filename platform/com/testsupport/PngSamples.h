// Test PNG files made with libpng's writer: every colour type and depth,
// palettes with transparency, interlacing, and the chunks (gAMA, sRGB) that
// would tempt a decoder to correct colours. Header-only, for tests and tools.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pngtest {

struct PngShape {
    int width = 1;
    int height = 1;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    bool gamma = false;  // adds gAMA 1/2.2, sRGB and cHRM
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;  // tRNS of a palette image
    bool transparentColour = false;     // tRNS of a grey or RGB image
    png_color_16 transparent{};
    // Samples in PNG order, one row after another: bytes as the file stores
    // them (packed for depths below 8, big-endian for 16).
    std::vector<uint8_t> samples;
};

inline int SamplesPerPixel(int colorType) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    default: return 4;
    }
}

inline size_t RowBytes(const PngShape& s) {
    return ((size_t)s.width * SamplesPerPixel(s.colorType) * s.bitDepth + 7) / 8;
}

inline std::string MakePng(const PngShape& s) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows((size_t)s.height);
    std::vector<uint8_t> samples = s.samples;
    samples.resize(RowBytes(s) * s.height);
    for (int y = 0; y < s.height; ++y) rows[(size_t)y] = samples.data() + (size_t)y * RowBytes(s);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(
        png, &out, [](png_structp p, png_bytep data, size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, (png_uint_32)s.width, (png_uint_32)s.height, s.bitDepth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), (int)s.palette.size());
    if (!s.paletteAlpha.empty())
        png_set_tRNS(png, info, s.paletteAlpha.data(), (int)s.paletteAlpha.size(), nullptr);
    if (s.transparentColour) png_set_tRNS(png, info, nullptr, 0, &s.transparent);
    if (s.gamma) {
        png_set_gAMA(png, info, 1 / 2.2);
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
        png_set_cHRM(png, info, 0.3127, 0.329, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06);
    }
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// 8-bit RGB pixels given as COLORREF-style 0x00BBGGRR values, row by row.
inline std::string MakeRgbPng(int width, int height, const std::vector<uint32_t>& colours, bool gamma = false) {
    PngShape s;
    s.width = width;
    s.height = height;
    s.gamma = gamma;
    for (uint32_t c : colours) {
        s.samples.push_back((uint8_t)c);
        s.samples.push_back((uint8_t)(c >> 8));
        s.samples.push_back((uint8_t)(c >> 16));
    }
    return MakePng(s);
}

}  // namespace pngtest
