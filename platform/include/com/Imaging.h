// The imaging factory and its PNG decoder.
//
// CoCreateInstance(CLSID_ImagingFactory, ..., IID_IImagingFactory) gives the
// factory; CreateImageDecoder reads a PNG from an IStream and decodes it into
// an IImageSink that the caller provides:
//
//   BeginDecode(sink)  reads the PNG header (a stream that is not a PNG fails here)
//   Decode()           sink->BeginSink(info): the decoder offers a pixel format
//                      and the sink may write another one back into the info;
//                      SetPalette for indexed formats; then the whole image at
//                      once, top-down: into the sink's own buffer when
//                      GetPixelDataBuffer accepts the full rectangle, else
//                      through PushPixelData; finally sink->EndSink(result)
//   EndDecode(status)  lets the sink go; the decoder may not decode again
//
// Offered formats: a palette PNG 1, 4 or 8 bits indexed with its palette (a
// 2-bit one 8 bits indexed), the entries' alpha from its tRNS chunk; grey
// without transparency likewise indexed with a grey palette; RGB without
// transparency 24 bits (B, G, R bytes); anything with an alpha channel or a
// tRNS colour 32 bits ARGB (B, G, R, A bytes). 16-bit samples are cut to 8.
// A sink may ask instead for 24bppRGB (alpha dropped) or 32bppARGB (opaque
// alpha 255 where the PNG has none). Samples are never gamma-corrected or
// colour-managed: a pixel comes out with the bytes the file holds.
//
// Damage: a stream that ends early, a bad CRC, bad compressed data or a
// header outside the limits (each side at most kMaxImageSide, at most
// kMaxImagePixels pixels) fails the decode with a line on the debug output;
// the sink's EndSink is told the failure. Nothing is handed over half-done.
// A decoder belongs to one thread at a time; separate decoders run in
// parallel.
#pragma once

#include "com/Stream.h"

typedef DWORD ARGB;
typedef INT PixelFormat;

// Pixel formats: index in bits 0-7, bits per pixel in bits 8-15, kind flags.
#define PixelFormatIndexed 0x00010000
#define PixelFormatGDI 0x00020000
#define PixelFormatAlpha 0x00040000
#define PixelFormatPAlpha 0x00080000
#define PixelFormatCanonical 0x00200000
#define PixelFormatUndefined 0
#define PixelFormat1bppIndexed (1 | (1 << 8) | PixelFormatIndexed | PixelFormatGDI)
#define PixelFormat4bppIndexed (2 | (4 << 8) | PixelFormatIndexed | PixelFormatGDI)
#define PixelFormat8bppIndexed (3 | (8 << 8) | PixelFormatIndexed | PixelFormatGDI)
#define PixelFormat24bppRGB (8 | (24 << 8) | PixelFormatGDI)
#define PixelFormat32bppRGB (9 | (32 << 8) | PixelFormatGDI)
#define PixelFormat32bppARGB (10 | (32 << 8) | PixelFormatAlpha | PixelFormatGDI | PixelFormatCanonical)
#define GetPixelFormatSize(format) (((format) >> 8) & 0xFF)
#define IsIndexedPixelFormat(format) (((format) & PixelFormatIndexed) != 0)

// ColorPalette flags.
#define PALFLAG_HASALPHA 0x0001
#define PALFLAG_GRAYSCALE 0x0002

struct ColorPalette {
    UINT Flags;
    UINT Count;
    ARGB Entries[1];  // Count entries
};

struct BitmapData {
    UINT Width;
    UINT Height;
    INT Stride;  // bytes from one row to the next
    ::PixelFormat PixelFormat;  // qualified: the member takes the type's name
    void* Scan0;
    UINT_PTR Reserved;
};

// ImageInfo flags.
#define ImageFlagsHasAlpha 0x00000002
#define ImageFlagsColorSpaceRGB 0x00000010
#define ImageFlagsColorSpaceGRAY 0x00000040
#define ImageFlagsHasRealDPI 0x00001000
#define ImageFlagsHasRealPixelSize 0x00002000

struct ImageInfo {
    GUID RawDataFormat;
    ::PixelFormat PixelFormat;  // qualified: the member takes the type's name
    UINT Width;
    UINT Height;
    UINT TileWidth;
    UINT TileHeight;
    double Xdpi;
    double Ydpi;
    UINT Flags;
};

// Sink flags (ImageInfo.Flags as the sink answers BeginSink).
#define SinkFlagsScalable 0x0001
#define SinkFlagsHasAlpha 0x0002
#define SinkFlagsPartiallyScalable 0x0004
#define SinkFlagsTopDown 0x00010000
#define SinkFlagsBottomUp 0x00020000
#define SinkFlagsFullWidth 0x00040000
#define SinkFlagsMultipass 0x00080000

enum DecoderInitFlag { DecoderInitFlagNone = 0, DecoderInitFlagNoBlock = 0x1, DecoderInitFlagBuiltIn1st = 0x2 };

struct IPropertySetStorage;  // decoding properties: none are supported (pass null)

struct IImageSink : IUnknown {
    virtual HRESULT BeginSink(ImageInfo* info, RECT* subarea) = 0;
    virtual HRESULT EndSink(HRESULT status) = 0;
    virtual HRESULT SetPalette(const ColorPalette* palette) = 0;
    virtual HRESULT GetPixelDataBuffer(const RECT* rect, PixelFormat format, BOOL lastPass, BitmapData* data) = 0;
    virtual HRESULT ReleasePixelDataBuffer(const BitmapData* data) = 0;
    virtual HRESULT PushPixelData(const RECT* rect, const BitmapData* data, BOOL lastPass) = 0;
    virtual HRESULT PushRawData(const void* buffer, UINT size) = 0;
};

struct IImageDecoder : IUnknown {
    virtual HRESULT InitDecoder(IStream* stream, DecoderInitFlag flags) = 0;
    virtual HRESULT TerminateDecoder() = 0;
    virtual HRESULT BeginDecode(IImageSink* sink, IPropertySetStorage* properties) = 0;
    virtual HRESULT Decode() = 0;
    virtual HRESULT EndDecode(HRESULT status) = 0;
    // Size, offered format and flags; after a successful BeginDecode.
    virtual HRESULT GetImageInfo(ImageInfo* info) = 0;
};

struct IImagingFactory : IUnknown {
    // A decoder for the PNG the stream holds, already initialised with it
    // (InitDecoder): the stream is read from its current position.
    virtual HRESULT CreateImageDecoder(IStream* stream, DecoderInitFlag flags, IImageDecoder** decoder) = 0;
};

inline constexpr CLSID CLSID_ImagingFactory = {0x746c49dc, 0x63bd, 0x4654, {0x97, 0x9a, 0x29, 0x31, 0xb7, 0xee, 0x26, 0x70}};
inline constexpr IID IID_IImagingFactory = {0x38c33612, 0xf66d, 0x43a6, {0xb4, 0xfe, 0x4d, 0x8c, 0x2a, 0x30, 0xe9, 0x0d}};
inline constexpr IID IID_IImageDecoder = {0x0e575d1e, 0x9832, 0x413c, {0x89, 0x47, 0xa0, 0x86, 0x6a, 0xbe, 0xa3, 0x6b}};
inline constexpr IID IID_IImageSink = {0x76e2bb70, 0xc0cc, 0x4573, {0xa9, 0xab, 0x70, 0xff, 0x74, 0x51, 0x69, 0x70}};
// Raw data formats.
inline constexpr GUID ImageFormatMemoryBMP = {0x33980e54, 0x2440, 0x4121, {0x8f, 0x1c, 0x96, 0x81, 0x17, 0xf9, 0x2c, 0xbe}};
inline constexpr GUID ImageFormatPNG = {0x1f51145d, 0x776e, 0x44d6, {0xbd, 0x5a, 0x1c, 0xf0, 0x52, 0xb9, 0x20, 0x1f}};

// Limits of the decoder.
constexpr UINT kMaxImageSide = 8192;
constexpr UINT kMaxImagePixels = 16u << 20;

extern "C" {
// The layer's extension for a picture's size without decoding it: TRUE, with
// the width and height of its header, when the bytes are a whole PNG as the
// decoder reads it: the signature, then chunks each complete with a matching
// CRC; IHDR first, 13 bytes, with a size within the limits, a bit depth the
// colour type allows, standard compression and filtering, interlaced or not;
// PLTE before the pixels where the colours are indexed; IDAT; IEND. FALSE for
// anything else, `width` and `height` untouched (decoding then decides). The
// compressed pixels are not inflated.
BOOL PlatformImaging_WholePngSize(const BYTE* data, size_t size, UINT* width, UINT* height);
}
