// The imaging factory's PNG decoder: the format offered for every kind of
// PNG with exact colours (no gamma correction), the formats a sink may ask
// for instead, both ways of handing over pixels, and damaged input. The
// size of a whole PNG read without decoding it, against the decoder.
#include "MemoryStream.h"
#include "PngSamples.h"
#include "com/Imaging.h"
#include "core/Debug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

using namespace pngtest;

namespace {

// A sink that keeps everything it is given. It lives on the test's stack:
// the decoder's references are counted but never delete it.
class RecordingSink final : public IImageSink {
public:
    PixelFormat ask = PixelFormatUndefined;  // written back at BeginSink when set
    bool giveBuffer = true;                   // else pixels must be pushed

    bool began = false;
    ImageInfo offered{};
    PixelFormat format = PixelFormatUndefined;
    HRESULT ended = S_FALSE;  // S_FALSE: EndSink not called
    std::vector<ARGB> palette;
    UINT paletteFlags = 0;
    int pushes = 0;
    int stride = 0;
    std::vector<uint8_t> pixels;
    // The one reference stands for the test itself. Back at 1 after a decode, it shows that the
    // decoder released what it took.
    ULONG references = 1;

    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }

    HRESULT BeginSink(ImageInfo* info, RECT*) override {
        began = true;
        // Copied before `ask` is applied, so `offered` keeps the decoder's proposal while `format`
        // holds what was agreed.
        offered = *info;
        if (ask) info->PixelFormat = ask;
        format = info->PixelFormat;
        // Rows are rounded up to four bytes: 9 pixels of 24 bits are 216 bits, which makes 7 words
        // or 28 bytes. The decoder's own row size has no such padding, so the two strides can
        // differ.
        stride = (int)(((info->Width * GetPixelFormatSize(format)) + 31) / 32 * 4);
        // A filler other than zero makes bytes that were not written stand out from black or
        // transparent pixels.
        pixels.assign((size_t)stride * info->Height, 0xCD);
        return S_OK;
    }
    HRESULT EndSink(HRESULT status) override {
        ended = status;
        return S_OK;
    }
    HRESULT SetPalette(const ColorPalette* p) override {
        // The entries are copied because the decoder frees its palette as soon as this call
        // returns.
        palette.assign(p->Entries, p->Entries + p->Count);
        paletteFlags = p->Flags;
        return S_OK;
    }
    HRESULT GetPixelDataBuffer(const RECT* rect, PixelFormat f, BOOL, BitmapData* data) override {
        // A refusal here is what sends the decoder down its other path, to PushPixelData.
        if (!giveBuffer || f != format || rect->left != 0 || rect->right != (LONG)offered.Width) return E_NOTIMPL;
        *data = BitmapData{offered.Width, (UINT)(rect->bottom - rect->top), stride, f,
                           pixels.data() + (size_t)rect->top * stride, 0};
        return S_OK;
    }
    HRESULT ReleasePixelDataBuffer(const BitmapData*) override { return S_OK; }
    HRESULT PushPixelData(const RECT* rect, const BitmapData* data, BOOL) override {
        ++pushes;
        // Copied row by row because the strides differ: two 24-bit pixels arrive as 6 bytes and
        // are kept in rows of 8. The smaller stride bounds the copy on both sides.
        for (LONG y = rect->top; y < rect->bottom; ++y)
            memcpy(pixels.data() + (size_t)y * stride, (const uint8_t*)data->Scan0 + (size_t)(y - rect->top) * data->Stride,
                   std::min(stride, data->Stride));
        return S_OK;
    }
    HRESULT PushRawData(const void*, UINT) override { return E_NOTIMPL; }

    // The colour at (x, y) as ARGB, through the palette for indexed formats.
    ARGB At(int x, int y) const {
        const uint8_t* row = pixels.data() + (size_t)y * stride;
        int bits = (int)GetPixelFormatSize(format);
        if (bits <= 8) {
            int perByte = 8 / bits;
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 gives a shift of 4 and
            // x = 1 a shift of 0; at 1 bit, x = 0 gives 7.
            int shift = 8 - bits * (x % perByte + 1);
            size_t index = (row[x / perByte] >> shift) & ((1 << bits) - 1);
            // An index past the palette gives a marker that none of the expected colours equals,
            // so the comparison fails instead of reading out of range.
            return index < palette.size() ? palette[index] : 0xDEADBEEF;
        }
        const uint8_t* p = row + (size_t)x * (bits / 8);
        // Pixels lie in memory as blue, green, red and, at 32 bits, alpha. 24-bit pixels count as
        // opaque.
        ARGB alpha = bits == 32 ? p[3] : 0xFF;
        return (alpha << 24) | ((ARGB)p[2] << 16) | ((ARGB)p[1] << 8) | p[0];
    }
    std::vector<ARGB> All() const {
        std::vector<ARGB> out;
        for (UINT y = 0; y < offered.Height; ++y)
            for (UINT x = 0; x < offered.Width; ++x) out.push_back(At((int)x, (int)y));
        return out;
    }
};

// The caller owns the returned reference and has to release it.
IImagingFactory* Factory() {
    void* f = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &f), S_OK);
    return static_cast<IImagingFactory*>(f);
}

// The whole sequence the console's image loader runs.
HRESULT Decode(MemoryStream* stream, RecordingSink* sink) {
    IImagingFactory* factory = Factory();
    IImageDecoder* decoder = nullptr;
    HRESULT hr = factory->CreateImageDecoder(stream, DecoderInitFlagNone, &decoder);
    if (SUCCEEDED(hr)) {
        hr = decoder->BeginDecode(sink, nullptr);
        if (SUCCEEDED(hr)) hr = decoder->Decode();
        // Called after a failed BeginDecode or Decode too. It gives back the sink's reference,
        // which the tests check through `references`.
        decoder->EndDecode(hr);
        decoder->Release();
    }
    factory->Release();
    return hr;
}

// The stream starts with this function's reference; the decoder takes and drops its own in
// between.
HRESULT Decode(const std::string& png, RecordingSink* sink) {
    auto* stream = new MemoryStream(png);
    HRESULT hr = Decode(stream, sink);
    stream->Release();
    return hr;
}

constexpr ARGB kOpaque = 0xFF000000;
// Entry 1 is the key colour 0x110011. Red and blue are equal in it, so the other entries are what
// reveals swapped channels.
const png_color kPalette[] = {{0xFF, 0, 0}, {0x11, 0, 0x11}, {0, 0xFF, 0}, {0, 0, 0xFF}};

// `samples` holds the rows as PNG packs them, so eight 1-bit pixels are a single byte.
PngShape Shape(int w, int h, int type, int depth, std::vector<uint8_t> samples) {
    PngShape s;
    s.width = w;
    s.height = h;
    s.colorType = type;
    s.bitDepth = depth;
    s.samples = std::move(samples);
    return s;
}

PngShape Paletted(int w, int depth, std::vector<uint8_t> samples) {
    PngShape s = Shape(w, 1, PNG_COLOR_TYPE_PALETTE, depth, std::move(samples));
    // A palette may not have more colours than the depth can index, so depth 1 gets two entries
    // and the larger depths four.
    s.palette.assign(kPalette, kPalette + std::min(4, 1 << depth));
    s.paletteAlpha = {0x80, 0};  // red half see-through, the key colour fully
    return s;
}

TEST(ImagingFactory, IsMadeByClassIdOnly) {
    // Starts as a non-null value, so the null check below proves that the failing call cleared it.
    void* object = reinterpret_cast<void*>(1);
    const CLSID unknown = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IStream, &object), E_NOINTERFACE);
    EXPECT_EQ(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_LOCAL_SERVER, IID_IImagingFactory, &object),
              REGDB_E_CLASSNOTREG);
    // The address only has to be non-null to count as a request for aggregation; there is no real
    // IUnknown behind it.
    auto* outer = reinterpret_cast<IUnknown*>(&object);
    EXPECT_EQ(CoCreateInstance(CLSID_ImagingFactory, outer, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &object),
              CLASS_E_NOAGGREGATION);
    IImagingFactory* factory = Factory();
    ASSERT_NE(factory, nullptr);
    IUnknown* unknownSide = nullptr;
    EXPECT_EQ(factory->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknownSide)), S_OK);
    // One reference came from Factory and one from QueryInterface. Release returns what is left,
    // so 1 here and 0 below show that nothing else is held.
    EXPECT_EQ(unknownSide->Release(), 1u);
    EXPECT_EQ(factory->Release(), 0u);
}

TEST(PngDecoder, OffersTheFormatOfEachKindOfPngWithExactColours) {
    struct Case {
        const char* what;
        PngShape desc;
        PixelFormat format;
        std::vector<ARGB> colours;
    };
    PngShape rgbKey = Shape(3, 1, PNG_COLOR_TYPE_RGB, 8, {0x11, 0, 0x11, 1, 2, 3, 0xFF, 0xFE, 0xFD});
    rgbKey.gamma = true;  // must not change a single byte
    PngShape rgbTransparent = Shape(2, 1, PNG_COLOR_TYPE_RGB, 8, {0x11, 0, 0x11, 9, 9, 9});
    // A transparent colour adds alpha, so the offer changes from 24-bit RGB to ARGB, and only the
    // matching pixel gets alpha 0.
    rgbTransparent.transparentColour = true;
    rgbTransparent.transparent.red = 0x11, rgbTransparent.transparent.blue = 0x11;
    PngShape greyTransparent = Shape(2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x80, 0x40});
    greyTransparent.transparentColour = true;
    greyTransparent.transparent.gray = 0x80;
    // Nine by nine is one more than Adam7's 8 x 8 pattern in each direction, so the pattern has to
    // start over within the image.
    PngShape interlacedRgb = Shape(9, 9, PNG_COLOR_TYPE_RGB, 8, {});
    std::vector<ARGB> interlacedColours;
    for (int i = 0; i < 81; ++i) {
        // With i up to 80, the values i, 2 * i and 255 - i all fit a byte and make 81 different
        // colours, so a misplaced pixel shows.
        interlacedRgb.samples.insert(interlacedRgb.samples.end(), {(uint8_t)i, (uint8_t)(2 * i), (uint8_t)(255 - i)});
        interlacedColours.push_back(kOpaque | (ARGB)i << 16 | (ARGB)(2 * i) << 8 | (ARGB)(255 - i));
    }
    interlacedRgb.interlaced = true;
    // The nibbles are indices 0, 1, 2, 3 and 0. A single row leaves three of the seven Adam7
    // passes without pixels.
    PngShape interlacedPalette = Paletted(5, 4, {0x01, 0x23, 0x00});
    interlacedPalette.interlaced = true;

    // The sample bytes read from the high bits down. 0x1B is 00 01 10 11, so 2-bit pixels are
    // indices 0 to 3, which as grey are 0x00, 0x55, 0xAA and 0xFF. 0xB0 at depth 1 is 1011 0000:
    // white, black, white, white, then four black. 16-bit samples keep their high byte, so 0x1234
    // becomes 0x12.
    const Case cases[] = {
        {"RGB with gamma chunks: the key colour survives", rgbKey, PixelFormat24bppRGB,
         {kOpaque | 0x110011, kOpaque | 0x010203, kOpaque | 0xFFFEFD}},
        {"RGB 16-bit: high bytes", Shape(2, 1, PNG_COLOR_TYPE_RGB, 16, {0x12, 0x34, 0, 0xFF, 0xAB, 0xCD, 1, 2, 3, 4, 5, 6}),
         PixelFormat24bppRGB, {kOpaque | 0x1200AB, kOpaque | 0x010305}},
        {"RGBA: alpha kept, never blended", Shape(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {0x11, 0, 0x11, 0, 10, 20, 30, 128}),
         PixelFormat32bppARGB, {0x00110011, 0x800A141E}},
        {"RGB with a transparent colour", rgbTransparent, PixelFormat32bppARGB, {0x00110011, 0xFF090909}},
        {"grey 1-bit", Shape(8, 1, PNG_COLOR_TYPE_GRAY, 1, {0xB0}), PixelFormat1bppIndexed,
         {0xFFFFFFFF, kOpaque, 0xFFFFFFFF, 0xFFFFFFFF, kOpaque, kOpaque, kOpaque, kOpaque}},
        {"grey 2-bit", Shape(4, 1, PNG_COLOR_TYPE_GRAY, 2, {0x1B}), PixelFormat8bppIndexed,
         {kOpaque, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF}},
        {"grey 4-bit", Shape(3, 1, PNG_COLOR_TYPE_GRAY, 4, {0x0F, 0x70}), PixelFormat4bppIndexed,
         {kOpaque, 0xFFFFFFFF, 0xFF777777}},
        {"grey 8-bit", Shape(2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x11, 0xFE}), PixelFormat8bppIndexed,
         {0xFF111111, 0xFFFEFEFE}},
        {"grey 16-bit", Shape(2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x11, 0xFF, 0xFE, 0x00}), PixelFormat8bppIndexed,
         {0xFF111111, 0xFFFEFEFE}},
        {"grey with a transparent level", greyTransparent, PixelFormat32bppARGB, {0x00808080, 0xFF404040}},
        {"grey and alpha", Shape(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x22, 0x33}), PixelFormat32bppARGB, {0x33222222}},
        {"palette 1-bit", Paletted(3, 1, {0x40}), PixelFormat1bppIndexed, {0x80FF0000, 0x00110011, 0x80FF0000}},
        {"palette 2-bit", Paletted(4, 2, {0x1B}), PixelFormat8bppIndexed,
         {0x80FF0000, 0x00110011, 0xFF00FF00, 0xFF0000FF}},
        {"palette 4-bit", Paletted(2, 4, {0x13}), PixelFormat4bppIndexed, {0x00110011, 0xFF0000FF}},
        {"palette 8-bit", Paletted(3, 8, {3, 2, 1}), PixelFormat8bppIndexed, {0xFF0000FF, 0xFF00FF00, 0x00110011}},
        {"interlaced RGB", interlacedRgb, PixelFormat24bppRGB, interlacedColours},
        {"interlaced palette", interlacedPalette, PixelFormat4bppIndexed,
         {0x80FF0000, 0x00110011, 0xFF00FF00, 0xFF0000FF, 0x80FF0000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string png = MakePng(c.desc);
        // An empty string would mean the sample could not be made; stopping here keeps that from
        // looking like a decoder failure.
        ASSERT_FALSE(png.empty());
        RecordingSink sink;
        ASSERT_EQ(Decode(png, &sink), S_OK);
        EXPECT_EQ(sink.offered.PixelFormat, c.format);
        EXPECT_EQ(sink.offered.Width, (UINT)c.desc.width);
        EXPECT_EQ(sink.offered.Height, (UINT)c.desc.height);
        EXPECT_EQ(sink.offered.RawDataFormat, ImageFormatPNG);
        // In this table ARGB is offered exactly where pixels carry alpha. Indexed images with a
        // see-through palette entry do not set this flag; their palette's own flag tells it.
        EXPECT_EQ((sink.offered.Flags & ImageFlagsHasAlpha) != 0, c.format == PixelFormat32bppARGB);
        EXPECT_EQ(sink.All(), c.colours);
        EXPECT_EQ(sink.ended, S_OK);
        EXPECT_EQ(sink.pushes, 0);  // straight into the sink's buffer
        EXPECT_EQ(sink.references, 1u);
    }
}

TEST(PngDecoder, PaletteCarriesItsAlphaAndGreyFlags) {
    RecordingSink sink;
    ASSERT_EQ(Decode(MakePng(Paletted(4, 2, {0x1B})), &sink), S_OK);
    // The pixels arrive as 8-bit indices, yet the palette keeps the four entries of the file and
    // is not padded to 256.
    EXPECT_EQ(sink.palette.size(), 4u);
    EXPECT_EQ(sink.paletteFlags, (UINT)PALFLAG_HASALPHA);
    RecordingSink grey;
    ASSERT_EQ(Decode(MakePng(Shape(2, 1, PNG_COLOR_TYPE_GRAY, 4, {0x0F})), &grey), S_OK);
    // Depth 4 has 16 grey levels, and the ramp is opaque, so the grey flag stands alone.
    EXPECT_EQ(grey.palette.size(), 16u);
    EXPECT_EQ(grey.paletteFlags, (UINT)PALFLAG_GRAYSCALE);
}

TEST(PngDecoder, SinkMayAskForDirectColourInstead) {
    struct Case {
        const char* what;
        std::string png;
        PixelFormat ask;
        std::vector<ARGB> colours;
    };
    // Each row asks for a direct format other than the one offered, which leads through ToBgra:
    // palette and grey are expanded, missing alpha is filled with 0xFF and surplus alpha is
    // dropped.
    const Case cases[] = {
        {"palette as ARGB", MakePng(Paletted(2, 4, {0x13})), PixelFormat32bppARGB, {0x00110011, 0xFF0000FF}},
        {"grey as RGB", MakePng(Shape(2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x11, 0xFE})), PixelFormat24bppRGB,
         {kOpaque | 0x111111, kOpaque | 0xFEFEFE}},
        {"RGB as ARGB: opaque", MakeRgbPng(1, 1, {0x110011}), PixelFormat32bppARGB, {kOpaque | 0x110011}},
        {"RGBA as RGB: alpha dropped", MakePng(Shape(1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 0})),
         PixelFormat24bppRGB, {kOpaque | 0x010203}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSink sink;
        // BeginSink writes this into the image info, where Decode picks it up as the target.
        sink.ask = c.ask;
        ASSERT_EQ(Decode(c.png, &sink), S_OK);
        EXPECT_EQ(sink.All(), c.colours);
    }

    RecordingSink sink;
    sink.ask = PixelFormat8bppIndexed;  // an indexed format other than the PNG's cannot be made
    // The refusal writes a log line; capturing keeps it out of the test output.
    PlatformDebug_BeginCapture();
    EXPECT_EQ(Decode(MakeRgbPng(1, 1, {0}), &sink), E_NOTIMPL);
    PlatformDebug_EndCapture();
    // The refusal comes after BeginSink succeeded, so the sink has to be told through EndSink,
    // with the same code.
    EXPECT_EQ(sink.ended, E_NOTIMPL);
}

TEST(PngDecoder, PushesPixelsWhenTheSinkHasNoBuffer) {
    RecordingSink sink;
    sink.giveBuffer = false;
    // Two pixels of 24 bits make rows of 6 bytes against the sink's 8, so a mix-up of the strides
    // would spoil the second row.
    ASSERT_EQ(Decode(MakeRgbPng(2, 2, {0x110011, 0x010203, 0x040506, 0x070809}), &sink), S_OK);
    // The whole image comes in one push, not row by row.
    EXPECT_EQ(sink.pushes, 1);
    // MakeRgbPng takes 0x00BBGGRR; the sink reads back ARGB.
    EXPECT_EQ(sink.All(), (std::vector<ARGB>{kOpaque | 0x110011, kOpaque | 0x030201, kOpaque | 0x060504,
                                              kOpaque | 0x090807}));
}

// Offset of the first byte of the first IDAT chunk's data and its length.
std::pair<size_t, size_t> IdatData(const std::string& png) {
    // Starts behind the signature; each step then skips length, type, data and CRC.
    size_t at = 8;
    while (at + 8 <= png.size()) {
        // The casts to uint8_t come first because char may be signed, and a byte of 0x80 or more
        // would otherwise spread its sign over the higher bits.
        size_t length = (size_t)(uint8_t)png[at] << 24 | (size_t)(uint8_t)png[at + 1] << 16 |
                        (size_t)(uint8_t)png[at + 2] << 8 | (uint8_t)png[at + 3];
        if (png.compare(at + 4, 4, "IDAT") == 0) return {at + 8, length};
        at += 12 + length;
    }
    // Zero is never a real data offset, since the signature lies there, so callers can tell that
    // no IDAT was found.
    return {0, 0};
}

// Recomputes the CRC of the chunk that starts at `chunk` (its length field).
void FixChunkCrc(std::string* png, size_t chunk, size_t length) {
    // The CRC runs over type and data, which is why it starts four bytes into the chunk and covers
    // 4 + length.
    uint32_t crc = (uint32_t)crc32(0, reinterpret_cast<const Bytef*>(png->data() + chunk + 4), (uInt)(4 + length));
    // Stored high byte first, directly behind the data.
    for (int i = 0; i < 4; ++i) (*png)[chunk + 8 + length + (size_t)i] = (char)(crc >> (24 - 8 * i));
}

TEST(PngDecoder, DamagedInputFailsWithALogLineAndNeverHandsOverPixels) {
    std::vector<uint32_t> colours(64 * 16);
    // The multiplication scatters the colours, so the image data does not shrink to a few bytes
    // and there is enough of it to cut and damage.
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = (uint32_t)(i * 2654435761u);
    const std::string good = MakeRgbPng(64, 16, colours);
    auto [idat, idatLength] = IdatData(good);
    // The cases below cut the data in half and change its bytes 2 and 3, so it must not be tiny.
    ASSERT_GT(idatLength, 16u);

    PngShape wide = Shape(1, 1, PNG_COLOR_TYPE_GRAY, 8, {0});
    std::string tooWide = MakePng(wide);
    tooWide[16] = 0, tooWide[17] = 1;  // IHDR width 65537 (the CRC is wrong too: either is refused)
    std::string badCrc = good;
    // This is the first byte of the CRC that follows the data; the data itself stays intact.
    badCrc[idat + idatLength] ^= 1;
    std::string badDeflate = good;
    // Bytes 0 and 1 are the zlib header, so the change hits the start of the deflate stream.
    badDeflate[idat + 2] ^= 0x55;
    badDeflate[idat + 3] ^= 0x55;
    FixChunkCrc(&badDeflate, idat - 8, idatLength);  // so that the damage reaches the inflater

    struct Case {
        const char* what;
        std::string bytes;
    };
    // The cases fail at different depths. The first two are refused by the factory. "signature
    // only" passes it and fails in BeginDecode. "cut at the image data" still has a complete
    // header and the start of IDAT, so it fails in Decode, after the sink has begun.
    const Case cases[] = {
        {"empty", ""},
        {"not a PNG", "GIF89a and more bytes than a signature"},
        {"signature only", good.substr(0, 8)},
        {"cut inside the header", good.substr(0, 20)},
        {"cut at the image data", good.substr(0, idat)},
        {"cut inside the image data", good.substr(0, idat + idatLength / 2)},
        {"bad CRC of the image data", badCrc},
        {"bad compressed data", badDeflate},
        {"width beyond the limit", tooWide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSink sink;
        PlatformDebug_BeginCapture();
        HRESULT hr = Decode(c.bytes, &sink);
        // The capture ends before the checks, so a failed expectation cannot leave it running for
        // the next case.
        std::wstring log = PlatformDebug_EndCapture();
        EXPECT_TRUE(FAILED(hr));
        EXPECT_FALSE(log.empty());
        // Where the header already fails, BeginSink is not reached and EndSink must not be
        // expected.
        if (sink.began) {
            EXPECT_EQ(sink.ended, hr);  // the sink is told, so it can drop what it made
        }
        EXPECT_EQ(sink.references, 1u);
    }

    RecordingSink sink;
    // Shows that the failures above come from the damage and not from the sample.
    ASSERT_EQ(Decode(good, &sink), S_OK);  // the undamaged file decodes
}

TEST(PngDecoder, TooManyPixelsAreRefusedBeforeAnythingIsAllocated) {
    std::string png = MakePng(Shape(1, 1, PNG_COLOR_TYPE_GRAY, 8, {0}));
    // 8192 x 8192: each side within the limit, the product beyond it.
    png[16] = 0, png[17] = 0, png[18] = 0x20, png[19] = 0;
    // 0x2000 is 8192 in each side, 67,108,864 pixels in all.
    png[20] = 0, png[21] = 0, png[22] = 0x20, png[23] = 0;
    // IHDR starts at byte 8 and has 13 data bytes. Without a matching CRC the file would be
    // refused as damaged before the pixel count is looked at.
    FixChunkCrc(&png, 8, 13);
    RecordingSink sink;
    PlatformDebug_BeginCapture();
    EXPECT_EQ(Decode(png, &sink), E_OUTOFMEMORY);
    EXPECT_NE(PlatformDebug_EndCapture().find(L"image too large"), std::wstring::npos);
    // The refusal comes from BeginDecode, so the sink is not even asked to begin.
    EXPECT_FALSE(sink.began);
}

TEST(PngDecoder, StreamFailureIsPassedOn) {
    const std::string png = MakeRgbPng(8, 8, std::vector<uint32_t>(64, 0x123456));
    auto* stream = new MemoryStream(png);
    // With a single IDAT directly before IEND, the last 20 bytes are IEND's 12, the IDAT's CRC and
    // 4 bytes of its data. The header therefore reads well, and the failure strikes among the
    // pixels.
    stream->FailReadsFrom(png.size() - 20, E_ACCESSDENIED);
    RecordingSink sink;
    PlatformDebug_BeginCapture();
    // The stream's own code has to come through instead of the decoder's code for damaged data.
    EXPECT_EQ(Decode(stream, &sink), E_ACCESSDENIED);
    PlatformDebug_EndCapture();
    EXPECT_EQ(stream->Release(), 0u);  // the decoder let go of the stream
}

TEST(PngDecoder, DecoderStepsOutOfOrderFail) {
    IImagingFactory* factory = Factory();
    auto* stream = new MemoryStream(MakeRgbPng(1, 1, {0}));
    IImageDecoder* decoder = nullptr;
    ASSERT_EQ(factory->CreateImageDecoder(stream, DecoderInitFlagNone, &decoder), S_OK);
    ImageInfo info{};
    EXPECT_EQ(decoder->Decode(), E_FAIL);  // before BeginDecode
    // The image info exists only once the header has been read.
    EXPECT_EQ(decoder->GetImageInfo(&info), E_FAIL);
    RecordingSink sink;
    ASSERT_EQ(decoder->BeginDecode(&sink, nullptr), S_OK);
    EXPECT_EQ(decoder->GetImageInfo(&info), S_OK);
    EXPECT_EQ(info.Width, 1u);
    EXPECT_EQ(decoder->Decode(), S_OK);
    EXPECT_EQ(decoder->Decode(), E_FAIL);  // once only
    decoder->EndDecode(S_OK);
    // EndDecode gives back the sink's reference although the decoder itself lives on.
    EXPECT_EQ(sink.references, 1u);
    // The stream has been used up, so the decoder stays closed until InitDecoder gives it another.
    EXPECT_EQ(decoder->BeginDecode(&sink, nullptr), E_FAIL);
    EXPECT_EQ(decoder->Release(), 0u);
    // The decoder's last Release also let go of the stream, so the test holds the only reference
    // left.
    EXPECT_EQ(stream->Release(), 0u);
    factory->Release();
}

// ---- the size of a whole PNG without decoding it ----

std::string Chunk(const std::string& type, const std::string& data) {
    std::string chunk;
    for (int i = 0; i < 4; ++i) chunk += (char)(data.size() >> (24 - 8 * i));
    // Four placeholder bytes make room for the CRC, which the next line overwrites.
    chunk += type + data + "CRC!";
    FixChunkCrc(&chunk, 0, data.size());
    return chunk;
}

// The PNG with IHDR's fields replaced (its CRC made to match).
std::string WithHeader(std::string png, uint32_t width, uint32_t height, int depth, int colour, int compression = 0,
                       int filter = 0, int interlace = 0) {
    for (int i = 0; i < 4; ++i) {
        // IHDR's data starts at 16, after 8 bytes of signature, 4 of length and 4 of type; the
        // height follows at 20 and the five single-byte fields at 24 to 28.
        png[16 + (size_t)i] = (char)(width >> (24 - 8 * i));
        png[20 + (size_t)i] = (char)(height >> (24 - 8 * i));
    }
    png[24] = (char)depth, png[25] = (char)colour, png[26] = (char)compression, png[27] = (char)filter;
    png[28] = (char)interlace;
    FixChunkCrc(&png, 8, 13);
    return png;
}

bool WholeSize(const std::string& png, UINT* width, UINT* height) {
    return PlatformImaging_WholePngSize(reinterpret_cast<const BYTE*>(png.data()), png.size(), width, height);
}

// Whether the decoder reads the file's header (BeginDecode succeeds).
bool DecoderTakesHeader(const std::string& png) {
    IImagingFactory* factory = Factory();
    auto* stream = new MemoryStream(png);
    IImageDecoder* decoder = nullptr;
    RecordingSink sink;
    PlatformDebug_BeginCapture();
    HRESULT hr = factory->CreateImageDecoder(stream, DecoderInitFlagNone, &decoder);
    if (SUCCEEDED(hr)) {
        hr = decoder->BeginDecode(&sink, nullptr);
        // Called after a refused header as well. The sink's reference is returned here, before the
        // sink leaves the stack.
        decoder->EndDecode(hr);
        decoder->Release();
    }
    PlatformDebug_EndCapture();
    stream->Release();
    factory->Release();
    return SUCCEEDED(hr);
}

TEST(WholePngSize, AnswersTheSizeTheDecoderGives) {
    PngShape interlaced = Shape(5, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, {});
    interlaced.interlaced = true;
    const std::string pngs[] = {
        MakeRgbPng(4, 2, std::vector<uint32_t>(8, 0x123456), true),  // with gAMA, sRGB and cHRM
        MakePng(Paletted(3, 4, {0x01, 0x20})),                       // PLTE and tRNS
        MakePng(Shape(2, 7, PNG_COLOR_TYPE_GRAY, 16, {})),
        MakePng(Shape(9, 1, PNG_COLOR_TYPE_GRAY, 2, {})),
        MakePng(Shape(1, 4, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {})),
        MakePng(interlaced),
    };
    // The size comes from the chunk walk and is compared with what the decoder offered to its
    // sink, so the two readings check each other.
    for (const std::string& png : pngs) {
        UINT width = 0, height = 0;
        ASSERT_TRUE(WholeSize(png, &width, &height));
        RecordingSink sink;
        ASSERT_EQ(Decode(png, &sink), S_OK);
        EXPECT_EQ(width, sink.offered.Width);
        EXPECT_EQ(height, sink.offered.Height);
    }
    // A fixed pair of unequal sides, in case both sides of the comparison above were wrong in the
    // same way, for example with width and height swapped.
    UINT width = 0, height = 0;
    ASSERT_TRUE(WholeSize(MakePng(Shape(6, 5, PNG_COLOR_TYPE_RGB, 8, {})), &width, &height));
    EXPECT_EQ(width, 6u);
    EXPECT_EQ(height, 5u);
}

TEST(WholePngSize, TakesAHeaderExactlyWhenTheDecoderDoes) {
    // Only the headers of these two files are rewritten. Their image data no longer fits the new
    // size, which does not matter because neither check inflates it.
    const std::string grey = MakePng(Shape(1, 1, PNG_COLOR_TYPE_GRAY, 8, {0}));
    const std::string palette = MakePng(Paletted(1, 1, {0}));  // two colours: every depth holds them
    struct Case {
        std::string what;
        std::string png;
        bool taken;
    };
    // 8192 x 2048 is 16,777,216 pixels, the same as 4096 x 4096. 4096 x 4097 and 8192 x 2049 go
    // over that by a single row, and 8193 goes over the side limit by one.
    std::vector<Case> cases = {
        {"8192 x 2048: each side and the pixels at the limit", WithHeader(grey, 8192, 2048, 8, 0), true},
        {"4096 x 4097: too many pixels", WithHeader(grey, 4096, 4097, 8, 0), false},
        {"8192 x 2049: too many pixels", WithHeader(grey, 8192, 2049, 8, 0), false},
        {"width 8193", WithHeader(grey, 8193, 1, 8, 0), false},
        {"height 8193", WithHeader(grey, 1, 8193, 8, 0), false},
        {"width 0", WithHeader(grey, 0, 1, 8, 0), false},
        {"height 0", WithHeader(grey, 1, 0, 8, 0), false},
        {"compression 1", WithHeader(grey, 1, 1, 8, 0, 1), false},
        {"filter 1", WithHeader(grey, 1, 1, 8, 0, 0, 1), false},
        {"interlace 1", WithHeader(grey, 1, 1, 8, 0, 0, 0, 1), true},
        {"interlace 2", WithHeader(grey, 1, 1, 8, 0, 0, 0, 2), false},
    };
    // The depths each colour type allows; other colour types are invalid.
    const struct {
        int colour;
        std::vector<int> depths;
    } allowed[] = {{0, {1, 2, 4, 8, 16}}, {1, {}}, {2, {8, 16}}, {3, {1, 2, 4, 8}},
                   {4, {8, 16}},          {5, {}}, {6, {8, 16}}, {7, {}}};
    for (const auto& a : allowed) {
        // Includes depths that no colour type allows, such as 0, 3 and 32, so a test by range
        // instead of by exact value would be noticed.
        for (int depth : {0, 1, 2, 3, 4, 5, 8, 12, 16, 32}) {
            const bool taken = std::find(a.depths.begin(), a.depths.end(), depth) != a.depths.end();
            // Colour type 3 needs a PLTE chunk, so it uses the paletted file; the other types
            // start from the grey one.
            cases.push_back({"colour " + std::to_string(a.colour) + " depth " + std::to_string(depth),
                             WithHeader(a.colour == 3 ? palette : grey, 1, 1, depth, a.colour), taken});
        }
    }
    for (const Case& c : cases) {
        UINT width = 0, height = 0;
        // The same expectation is put to the chunk walk and to the decoder, so a change to the
        // limits or rules in just one of them fails here.
        EXPECT_EQ(WholeSize(c.png, &width, &height), c.taken) << c.what;
        EXPECT_EQ(DecoderTakesHeader(c.png), c.taken) << c.what;
    }
}

TEST(WholePngSize, RefusesAnythingButAWholeFile) {
    const std::string good = MakeRgbPng(8, 4, std::vector<uint32_t>(32, 0x102030));
    auto [idat, idatLength] = IdatData(good);
    // Past the data and its 4-byte CRC, which is where the next chunk, IEND, starts.
    const size_t iend = idat + idatLength + 4;
    // The signature's 8 bytes and IHDR's 25 (length, type, 13 of data, CRC) end at 33.
    const std::string signature = good.substr(0, 8), afterHeader = good.substr(33);
    std::string badIhdrCrc = good, badIdatCrc = good, badIendCrc = good;
    badIhdrCrc[19] ^= 1;  // the width changed, the CRC not
    // The last byte of the image data's CRC, as IEND starts right behind it.
    badIdatCrc[iend - 1] ^= 1;
    badIendCrc[good.size() - 1] ^= 1;
    const std::string palette = MakePng(Paletted(3, 2, {0x12}));
    // The type of the second chunk stands at 33 + 4. The cuts below count on PLTE being directly
    // behind IHDR.
    ASSERT_EQ(palette.compare(37, 4, "PLTE"), 0);
    // Four colours of three bytes plus 12 bytes of framing put PLTE's end at 57. IEND has no data,
    // so it is the last 12 bytes.
    const size_t plteEnd = 33 + 12 + 4 * 3, paletteIend = palette.size() - 12;
    const std::string plte = palette.substr(33, plteEnd - 33), paletteHeader = palette.substr(0, 33);

    // The files are reassembled from intact pieces, so chunks that were only moved keep valid CRCs
    // and the refusal has to come from the order or the missing part. Behind PLTE, the paletted
    // file still has tRNS and IDAT up to IEND.
    const struct {
        const char* what;
        std::string png;
    } cases[] = {
        {"empty", ""},
        {"signature only", signature},
        {"bad signature", "\x89PNG\r\n\x1b\n" + good.substr(8)},
        {"cut inside IHDR", good.substr(0, 20)},
        {"cut inside the image data", good.substr(0, idat + idatLength / 2)},
        {"cut before IEND", good.substr(0, iend)},
        {"cut inside IEND", good.substr(0, good.size() - 1)},
        {"bad CRC of IHDR", badIhdrCrc},
        {"bad CRC of the image data", badIdatCrc},
        {"bad CRC of IEND", badIendCrc},
        {"no IHDR", signature + afterHeader},
        {"a chunk before IHDR", signature + Chunk("tEXt", std::string("Title\0x", 7)) + good.substr(8)},
        {"IHDR of 12 bytes", signature + Chunk("IHDR", good.substr(16, 12)) + afterHeader},
        {"no IDAT", good.substr(0, idat - 8) + good.substr(iend)},
        {"IEND before IDAT", good.substr(0, idat - 8) + good.substr(iend) + good.substr(idat - 8, iend - idat + 8)},
        {"indexed colours without PLTE", paletteHeader + palette.substr(plteEnd)},
        {"indexed colours with PLTE after IDAT",
         paletteHeader + palette.substr(plteEnd, paletteIend - plteEnd) + plte + palette.substr(paletteIend)},
    };
    for (const auto& c : cases) {
        // Sevens are in neither sample's size, so finding them again shows that a refused file
        // left the outputs alone.
        UINT width = 7, height = 7;
        EXPECT_FALSE(WholeSize(c.png, &width, &height)) << c.what;
        EXPECT_EQ(width, 7u) << c.what;
        EXPECT_EQ(height, 7u) << c.what;
    }
    UINT width = 0, height = 0;
    EXPECT_TRUE(WholeSize(good, &width, &height));
    // A null pointer with a plausible size must be refused before the signature is read.
    EXPECT_FALSE(PlatformImaging_WholePngSize(nullptr, 100, &width, &height));
}

}  // namespace
