// The imaging factory and its PNG decoder (com/Imaging.h), on libpng's
// classic interface, and the check of a whole PNG in memory that answers a
// picture's size before it is decoded.
//
// libpng reports errors by longjmp. Every call into libpng sits in a small
// function that sets the jump point and holds no object with a destructor,
// and the callbacks (stream reads, errors) hold none either, so a jump never
// skips a destructor.
#include "com/Imaging.h"
#include "com/internal/ComClasses.h"
#include "core/Codec.h"
#include "core/Debug.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace plat {
namespace {

// Decodes PNG data for a sink and, separately, answers a PNG's size from its chunks alone.
// ImagingFactory reads eight bytes from the stream, and if they are the PNG signature it hands
// both to a PngDecoder. BeginDecode then reads the header into a Layout, Decode agrees on a pixel
// format with the sink and sends palette and rows, and EndDecode lets go of the sink and libpng.
// The decoder's state field enforces that order. WholePng walks the chunks without libpng's
// reader, but shares SizeFits with the decoder so that both apply the same size limits.
constexpr size_t kSignatureSize = 8;
// Reported when libpng gives up on the header, the transforms or the rows; kNotPng below is for a
// wrong or short signature. A failure code from the stream itself takes the place of either in
// Fail.
const HRESULT kDamaged = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
const HRESULT kNotPng = HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);

// What the decoder offers for the PNG's header, and how to get there.
struct Layout {
    UINT width = 0;
    UINT height = 0;
    PixelFormat offered = PixelFormatUndefined;
    UINT flags = 0;
    double xdpi = 96, ydpi = 96;
    // Stays empty for direct-colour formats. DescribeImage fills it from PLTE or, for grey images,
    // with a computed ramp.
    std::vector<ARGB> palette;  // indexed formats
};

// The size limits of the decoder (each side is also libpng's user limit, so
// that an oversized side fails while the header is read).
bool SizeFits(png_uint_32 width, png_uint_32 height) {
    // The zero tests reject empty images, and the product is formed in 64 bits because two 32-bit
    // sides can wrap: 65536 x 65536 would give 0 in 32 bits and pass the pixel limit.
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           (uint64_t)width * height <= kMaxImagePixels;
}

// The zero for direct-colour formats lets callers use the result as a yes-or-no test as well as a
// bit count.
int IndexBits(PixelFormat format) {
    return IsIndexedPixelFormat(format) ? (int)GetPixelFormatSize(format) : 0;
}

class PngDecoder final : public IImageDecoder {
public:
    // With a signature given, the stream already stands behind those eight bytes, so they are kept
    // here for ReadHeader. The stream gets a reference of its own, which TerminateDecoder gives
    // back.
    PngDecoder(IStream* stream, const uint8_t* signature) {
        _stream = stream;
        _stream->AddRef();
        if (signature) {
            memcpy(_signature, signature, kSignatureSize);
            _signatureRead = true;
        }
    }

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IImageDecoder) {
            *object = static_cast<IImageDecoder*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++_references; }
    ULONG Release() override {
        // The result of the decrement itself is tested, not a second read of the counter, so when
        // two threads release at once just one of them sees zero and deletes.
        ULONG left = --_references;
        if (left == 0) delete this;
        return left;
    }

    HRESULT InitDecoder(IStream* stream, DecoderInitFlag) override {
        if (!stream) return E_POINTER;
        // Stream, sink and libpng state of an earlier use go first, and the state ends as Ready
        // whatever it was. The new stream has not been read, so clearing the signature flag makes
        // libpng read the signature itself.
        TerminateDecoder();
        _stream = stream;
        _stream->AddRef();
        _signatureRead = false;
        _state = State::Ready;
        return S_OK;
    }

    // Also the body of the destructor. Each pointer is cleared after its release, so a second call
    // finds nothing left to release.
    HRESULT TerminateDecoder() override {
        DropPng();
        if (_sink) _sink->Release();
        _sink = nullptr;
        if (_stream) _stream->Release();
        _stream = nullptr;
        _state = State::Done;
        return S_OK;
    }

    HRESULT BeginDecode(IImageSink* sink, IPropertySetStorage*) override {
        if (!sink) return E_POINTER;
        // One BeginDecode per initialised stream: after a successful one the state is Begun and
        // this test fails. A failed header read leaves the state at Ready and takes no reference
        // on the sink.
        if (_state != State::Ready) return E_FAIL;
        HRESULT hr = ReadHeader();
        if (FAILED(hr)) return hr;
        _sink = sink;
        _sink->AddRef();
        _state = State::Begun;
        return S_OK;
    }

    HRESULT Decode() override {
        if (_state != State::Begun) return E_FAIL;
        // The state moves before any work, so a Decode that fails cannot be run again; the stream
        // has been partly consumed by then.
        _state = State::Decoded;
        ImageInfo info = Info();
        RECT subarea{0, 0, (LONG)_layout.width, (LONG)_layout.height};
        HRESULT hr = _sink->BeginSink(&info, &subarea);
        // The sink refused to begin, so EndSink is not called. From here on, failures do reach the
        // sink through EndSink.
        if (FAILED(hr)) return hr;
        // BeginSink may have overwritten the format in `info`. Whatever stands there now is what
        // the sink wants, and Prepare decides whether it can be made.
        PixelFormat target = info.PixelFormat;
        hr = Prepare(target);
        // The transforms are settled first and the palette goes out before the pixels, so a sink
        // can already resolve indices when rows arrive.
        if (SUCCEEDED(hr) && IndexBits(target)) hr = SendPalette(target);
        if (SUCCEEDED(hr)) hr = SendPixels(target);
        _sink->EndSink(hr);
        return hr;
    }

    HRESULT EndDecode(HRESULT) override {
        if (_sink) _sink->Release();
        _sink = nullptr;
        DropPng();
        // After a failed BeginDecode the state is still Ready and stays so; after a successful one
        // it becomes Done, and a new decode needs InitDecoder.
        if (_state != State::Ready) _state = State::Done;
        return S_OK;
    }

    HRESULT GetImageInfo(ImageInfo* info) override {
        if (!info) return E_POINTER;
        if (_state != State::Begun && _state != State::Decoded) return E_FAIL;
        *info = Info();
        return S_OK;
    }

private:
    // Ready allows BeginDecode, Begun allows Decode, and GetImageInfo answers in Begun and
    // Decoded. Done is left only through InitDecoder.
    enum class State { Ready, Begun, Decoded, Done };

    // Private, so the object cannot live on the stack or be deleted from outside; it goes through
    // Release.
    ~PngDecoder() { TerminateDecoder(); }

    // ---- libpng callbacks: no destructible objects in these frames ----
    [[noreturn]] static void OnError(png_structp png, png_const_charp message) {
        auto* self = static_cast<PngDecoder*>(png_get_error_ptr(png));
        // The message is copied before the jump because Fail logs it later, after the step that
        // set the jump point has returned false.
        self->_error = message ? message : "error";
        png_longjmp(png, 1);
    }
    static void OnWarning(png_structp, png_const_charp) {}  // ancillary damage is skipped quietly

    // libpng expects exactly `length` bytes or an error, while a stream may return fewer, so the
    // loop goes on until the request is filled.
    static void ReadFromStream(png_structp png, png_bytep out, size_t length) {
        auto* self = static_cast<PngDecoder*>(png_get_io_ptr(png));
        while (length > 0) {
            // A size_t can be wider than ULONG; pieces of at most 2^30 bytes keep the cast from
            // cutting the length.
            ULONG chunk = (ULONG)std::min<size_t>(length, 1u << 30);
            ULONG got = 0;
            HRESULT hr = self->_stream->Read(out, chunk, &got);
            if (FAILED(hr)) {
                // The jump carries no HRESULT, so the stream's code is parked here for Fail to
                // return.
                self->_streamError = hr;
                png_error(png, "the stream could not be read");
            }
            // Zero bytes without an error means the end of the data, and looping on would never
            // finish. A count above the request would make `length` wrap below zero.
            if (got == 0 || got > chunk) png_error(png, "the data ends early");
            out += got;
            length -= got;
        }
    }

    // ---- the steps ----
    HRESULT Fail(HRESULT hr, const char* what) {
        // The stream's own error is the real cause: if a read ended in E_ACCESSDENIED, the caller
        // gets that and not the kDamaged passed in.
        if (_streamError != S_OK) hr = _streamError;
        NKDbgPrintfW(L"PNG decoder: %s: %s\n", FromUtf8(what).c_str(), FromUtf8(_error).c_str());
        return hr;
    }

    bool MakePng() {
        // `this` becomes the error pointer that OnError reads back. If the info struct cannot be
        // made, the read struct stays in _png for DropPng to free.
        _png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
        if (!_png) return false;
        _info = png_create_info_struct(_png);
        if (!_info) return false;
        png_set_read_fn(_png, this, ReadFromStream);
        png_set_user_limits(_png, kMaxImageSide, kMaxImageSide);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
        // Fuzzing only: mutated chunks would nearly all stop at their CRC.
        png_set_crc_action(_png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
        return true;
    }

    void DropPng() {
        // The info struct is passed only when it exists, which covers a MakePng that stopped half
        // way.
        if (_png) png_destroy_read_struct(&_png, _info ? &_info : nullptr, nullptr);
        _png = nullptr;
        _info = nullptr;
    }

    // The signature (when the factory has not read it) and the header chunks.
    HRESULT ReadHeader() {
        if (!MakePng()) return Fail(E_OUTOFMEMORY, "no memory for the decoder");
        if (_signatureRead) {
            if (png_sig_cmp(_signature, 0, kSignatureSize) != 0) return Fail(kNotPng, "not a PNG");
            // libpng must be told that eight bytes are gone from the stream, or it would look for
            // the signature in the IHDR chunk.
            png_set_sig_bytes(_png, (int)kSignatureSize);
        }
        if (!ReadInfo()) return Fail(kDamaged, "bad header");
        // A side over the limit has already failed inside ReadInfo as damaged; this catches sides
        // that are fine alone but whose product is too large, before a row or pixel buffer is
        // allocated.
        if (!SizeFits(png_get_image_width(_png, _info), png_get_image_height(_png, _info))) {
            _error = "more pixels than the decoder takes";
            return Fail(E_OUTOFMEMORY, "image too large");
        }
        DescribeImage();
        return S_OK;
    }

    bool ReadInfo() {
        // setjmp returns zero when first called, and non-zero when OnError jumps back here during
        // png_read_info.
        if (setjmp(png_jmpbuf(_png))) return false;
        png_read_info(_png, _info);
        return true;
    }

    void DescribeImage() {
        Layout& l = _layout;
        l.width = png_get_image_width(_png, _info);
        l.height = png_get_image_height(_png, _info);
        int type = png_get_color_type(_png, _info);
        int depth = png_get_bit_depth(_png, _info);
        bool transparency = png_get_valid(_png, _info, PNG_INFO_tRNS) != 0;
        // Grey images without transparency are offered as indexed with a grey palette. A
        // transparent grey level would need alpha, so such images go out as ARGB.
        bool indexed = type == PNG_COLOR_TYPE_PALETTE || (type == PNG_COLOR_TYPE_GRAY && !transparency);
        if (indexed) {
            // There is no 2-bit indexed format here, so depth 2 takes the 8-bit one along with
            // depths 8 and 16; Prepare widens or narrows the samples to match.
            l.offered = depth == 1 ? PixelFormat1bppIndexed : depth == 4 ? PixelFormat4bppIndexed : PixelFormat8bppIndexed;
        } else if (type == PNG_COLOR_TYPE_RGB && !transparency) {
            l.offered = PixelFormat24bppRGB;
        } else {
            l.offered = PixelFormat32bppARGB;
            l.flags |= ImageFlagsHasAlpha;
        }
        l.flags |= (type & PNG_COLOR_MASK_COLOR) ? ImageFlagsColorSpaceRGB : ImageFlagsColorSpaceGRAY;
        png_uint_32 xppm = png_get_x_pixels_per_meter(_png, _info), yppm = png_get_y_pixels_per_meter(_png, _info);
        if (xppm && yppm) {
            // Pixels per metre times 0.0254 metres per inch: 3780 gives about 96.01 dpi. With
            // either value zero, the default of 96 stays and the real-DPI flag is not set.
            l.xdpi = xppm * 0.0254;
            l.ydpi = yppm * 0.0254;
            l.flags |= ImageFlagsHasRealDPI;
        }
        if (type == PNG_COLOR_TYPE_PALETTE) {
            png_colorp colours = nullptr;
            int count = 0;
            png_get_PLTE(_png, _info, &colours, &count);
            png_bytep alpha = nullptr;
            int alphas = 0;
            if (transparency) png_get_tRNS(_png, _info, &alpha, &alphas, nullptr);
            for (int i = 0; i < count; ++i) {
                // tRNS may hold fewer entries than PLTE, and colours past its end are opaque. With
                // alphas {0x80, 0} and four colours, entries 2 and 3 get 0xFF.
                ARGB a = i < alphas ? alpha[i] : 0xFF;
                l.palette.push_back((a << 24) | ((ARGB)colours[i].red << 16) | ((ARGB)colours[i].green << 8) |
                                    colours[i].blue);
            }
        } else if (indexed) {
            // 16-bit grey is cut to its high byte in Prepare, so 256 levels are enough for it.
            int levels = 1 << std::min(depth, 8);
            for (int i = 0; i < levels; ++i) {
                // Spreads the levels evenly from black to white: at depth 2 the four values are 0,
                // 85, 170 and 255.
                ARGB v = (ARGB)(i * 255 / (levels - 1));
                l.palette.push_back(0xFF000000u | (v << 16) | (v << 8) | v);
            }
        }
    }

    ImageInfo Info() const {
        ImageInfo info{};
        info.RawDataFormat = ImageFormatPNG;
        info.PixelFormat = _layout.offered;
        info.Width = info.TileWidth = _layout.width;
        info.Height = info.TileHeight = _layout.height;
        info.Xdpi = _layout.xdpi;
        info.Ydpi = _layout.ydpi;
        info.Flags = _layout.flags | ImageFlagsHasRealPixelSize;
        return info;
    }

    // The transforms that turn the PNG's rows into rows of `target`.
    HRESULT Prepare(PixelFormat target) {
        // Taking the offered format needs few transforms. Otherwise only 24-bit RGB and 32-bit
        // ARGB can be made; an indexed format other than the offered one is refused.
        if (target == _layout.offered) {
            if (png_get_bit_depth(_png, _info) == 16) png_set_strip_16(_png);
            if (IndexBits(target) == 8) png_set_packing(_png);  // 2-bit samples, one a byte
            if (target == PixelFormat24bppRGB) png_set_bgr(_png);
            if (target == PixelFormat32bppARGB) ToBgra(false);
        } else if (target == PixelFormat32bppARGB || target == PixelFormat24bppRGB) {
            ToBgra(target == PixelFormat24bppRGB);
        } else {
            _error = "the sink asks for a format the decoder cannot make";
            return Fail(E_NOTIMPL, "format");
        }
        // Bits rounded up to whole bytes: three pixels at 4 bits are 12 bits and take 2 bytes;
        // three at 24 bits take 9.
        _rowBytes = ((size_t)_layout.width * GetPixelFormatSize(target) + 7) / 8;
        // libpng writes its own row size through each row pointer, while the buffers are measured
        // by _rowBytes. A difference would run past a row's end, so it stops the decode.
        if (!UpdateInfo() || png_get_rowbytes(_png, _info) != _rowBytes) {
            if (_error.empty()) _error = "row size";
            return Fail(kDamaged, "transforms");
        }
        return S_OK;
    }

    void ToBgra(bool dropAlpha) {
        // Expanding turns palette entries into RGB, low-depth grey into 8 bits and tRNS into an
        // alpha channel. With the steps below, whatever colour type came in leaves as blue, green,
        // red and, if kept, alpha.
        png_set_expand(_png);
        png_set_strip_16(_png);
        png_set_gray_to_rgb(_png);
        png_set_bgr(_png);
        if (dropAlpha) png_set_strip_alpha(_png);
        else png_set_add_alpha(_png, 0xFF, PNG_FILLER_AFTER);  // only where there is no alpha
    }

    bool UpdateInfo() {
        if (setjmp(png_jmpbuf(_png))) return false;
        // Has to come before png_read_update_info, which fixes the transforms and the row size;
        // png_read_image then runs all Adam7 passes itself.
        png_set_interlace_handling(_png);
        png_read_update_info(_png, _info);
        return true;
    }

    HRESULT SendPalette(PixelFormat target) {
        size_t capacity = (size_t)1 << IndexBits(target);
        // Entries beyond what the pixel format can index are cut. A shorter palette keeps its own
        // count: four colours in an 8-bit format stay four.
        size_t count = std::min(_layout.palette.size(), capacity);
        // Header and entries share one block that is freed on return, so a sink that needs the
        // palette later has to copy it in SetPalette.
        std::vector<uint8_t> storage(sizeof(ColorPalette) + count * sizeof(ARGB));
        auto* palette = reinterpret_cast<ColorPalette*>(storage.data());
        palette->Count = (UINT)count;
        bool alpha = false;
        for (size_t i = 0; i < count; ++i) {
            palette->Entries[i] = _layout.palette[i];
            alpha |= (_layout.palette[i] >> 24) != 0xFF;
        }
        bool grey = png_get_color_type(_png, _info) == PNG_COLOR_TYPE_GRAY;
        palette->Flags = (alpha ? PALFLAG_HASALPHA : 0) | (grey ? PALFLAG_GRAYSCALE : 0);
        return _sink->SetPalette(palette);
    }

    // The whole image: straight into the sink's buffer when it offers one
    // for the full rectangle, else through a buffer of ours.
    HRESULT SendPixels(PixelFormat target) {
        RECT all{0, 0, (LONG)_layout.width, (LONG)_layout.height};
        BitmapData data{};
        if (SUCCEEDED(_sink->GetPixelDataBuffer(&all, target, TRUE, &data))) {
            // A buffer with other dimensions or rows that are too short is released unused, and
            // the pushing path below takes over. The absolute value lets bottom-up buffers with a
            // negative stride through.
            bool usable = data.Scan0 && data.Width == _layout.width && data.Height == _layout.height &&
                          (size_t)std::abs((long)data.Stride) >= _rowBytes;
            HRESULT hr = usable ? ReadInto(static_cast<uint8_t*>(data.Scan0), data.Stride) : E_FAIL;
            _sink->ReleasePixelDataBuffer(&data);
            // Once rows have been read into the sink's buffer the result is final, even a failure:
            // libpng cannot read the image a second time.
            if (usable) return hr;
        }
        std::vector<uint8_t> buffer(_rowBytes * _layout.height);
        HRESULT hr = ReadInto(buffer.data(), (INT)_rowBytes);
        if (FAILED(hr)) return hr;
        // The rows lie tightly packed, so the stride is _rowBytes without padding; the buffer
        // lives only until PushPixelData returns.
        data = BitmapData{_layout.width, _layout.height, (INT)_rowBytes, target, buffer.data(), 0};
        return _sink->PushPixelData(&all, &data, TRUE);
    }

    HRESULT ReadInto(uint8_t* top, INT stride) {
        std::vector<png_bytep> rows(_layout.height);
        // The signed product lets a negative stride walk upwards: with stride -8, rows 0, 1 and 2
        // start at top, top - 8 and top - 16.
        for (UINT y = 0; y < _layout.height; ++y) rows[y] = top + (ptrdiff_t)y * stride;
        return ReadRows(rows.data()) ? S_OK : Fail(kDamaged, "bad image data");
    }

    bool ReadRows(png_bytepp rows) {
        if (setjmp(png_jmpbuf(_png))) return false;
        png_read_image(_png, rows);
        return true;
    }

    std::atomic<ULONG> _references{1};
    IStream* _stream = nullptr;
    IImageSink* _sink = nullptr;
    png_structp _png = nullptr;
    png_infop _info = nullptr;
    State _state = State::Ready;
    uint8_t _signature[kSignatureSize] = {};
    bool _signatureRead = false;
    Layout _layout;
    size_t _rowBytes = 0;
    std::string _error;
    HRESULT _streamError = S_OK;
};

class ImagingFactory final : public IImagingFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IImagingFactory) {
            *object = static_cast<IImagingFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++_references; }
    ULONG Release() override {
        ULONG left = --_references;
        if (left == 0) delete this;
        return left;
    }

    // The decoder is chosen by the stream's first bytes; PNG is the only one.
    HRESULT CreateImageDecoder(IStream* stream, DecoderInitFlag, IImageDecoder** decoder) override {
        if (!decoder) return E_POINTER;
        *decoder = nullptr;
        if (!stream) return E_POINTER;
        uint8_t signature[kSignatureSize];
        ULONG got = 0;
        HRESULT hr = stream->Read(signature, kSignatureSize, &got);
        if (FAILED(hr)) return hr;
        // A stream shorter than a signature counts as not a PNG, the same as wrong bytes. These
        // eight bytes are consumed, so the decoder below receives them along with the stream.
        if (got != kSignatureSize || png_sig_cmp(signature, 0, kSignatureSize) != 0) {
            NKDbgPrintfW(L"Imaging factory: no decoder for this data\n");
            return kNotPng;
        }
        *decoder = new PngDecoder(stream, signature);
        return S_OK;
    }

private:
    ~ImagingFactory() = default;
    std::atomic<ULONG> _references{1};
};

HRESULT CreateImagingFactory(REFIID iid, void** object) {
    // The factory starts with one reference and QueryInterface adds the caller's, so the Release
    // below leaves one. If the interface is refused, that Release deletes the factory.
    auto* factory = new ImagingFactory;
    HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

const ComClassRegistration g_imagingFactory(CLSID_ImagingFactory, CreateImagingFactory);

// IHDR's 13 bytes as the decoder takes them: a size within its limits, a bit
// depth the colour type allows, standard compression and filtering,
// interlaced (Adam7) or not.
bool GoodHeader(const BYTE* header, bool* indexed) {
    // IHDR holds width in bytes 0 to 3, height in 4 to 7, then depth, colour type, compression,
    // filter and interlace in bytes 8 to 12. The caller must have checked that 13 bytes are there.
    const int depth = header[8], colour = header[9];
    const bool power = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    bool depthFits = false;
    switch (colour) {
    case PNG_COLOR_TYPE_GRAY: depthFits = power; break;
    case PNG_COLOR_TYPE_PALETTE: depthFits = power && depth <= 8; break;
    case PNG_COLOR_TYPE_RGB:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
    case PNG_COLOR_TYPE_RGB_ALPHA: depthFits = depth == 8 || depth == 16; break;
    default: break;
    }
    *indexed = colour == PNG_COLOR_TYPE_PALETTE;
    return SizeFits(png_get_uint_32(header), png_get_uint_32(header + 4)) && depthFits &&
           header[10] == PNG_COMPRESSION_TYPE_BASE && header[11] == PNG_FILTER_TYPE_BASE &&
           header[12] <= PNG_INTERLACE_ADAM7;
}

// The walk behind PlatformImaging_WholePngSize.
bool WholePng(const BYTE* data, size_t size, UINT* width, UINT* height) {
    if (!data || !width || !height || size < kSignatureSize || png_sig_cmp(data, 0, kSignatureSize) != 0) return false;
    bool header = false, indexed = false, palette = false, pixels = false;
    // A chunk takes at least 12 bytes: length, type and CRC, four each. `at` never passes `size`,
    // because the length is checked before `at` moves, so the subtraction cannot wrap.
    for (size_t at = kSignatureSize; size - at >= 12;) {
        const png_uint_32 length = png_get_uint_32(data + at);
        // libpng refuses lengths above 2^31 - 1 whatever the file's size.
        if (length > PNG_UINT_31_MAX || length > size - at - 12) return false;
        const BYTE* type = data + at + 4;
        // The CRC covers the type and the data but not the length field, hence length + 4 bytes
        // starting at the type.
        if (crc32_z(0, type, (size_t)length + 4) != png_get_uint_32(type + 4 + length)) return false;
        const auto is = [type](const char* name) { return memcmp(type, name, 4) == 0; };
        if (!header) {
            // The first chunk has to be IHDR with exactly 13 bytes. This is also what makes
            // reading data + 16 and data + 20 valid at IEND.
            if (!is("IHDR") || length != 13 || !GoodHeader(type + 4, &indexed)) return false;
            header = true;
        } else if (is("PLTE")) {
            palette = true;
        } else if (is("IDAT")) {
            if (indexed && !palette) return false;
            pixels = true;
        } else if (is("IEND")) {
            // The outputs are written only here, so a refused file leaves them untouched. The
            // image data is checked by CRC and not inflated, so true does not promise that the
            // pixels decode.
            if (!pixels) return false;
            *width = png_get_uint_32(data + 16);
            *height = png_get_uint_32(data + 20);
            return true;
        }
        // From the start of IHDR at 8, 12 + 13 bytes lead to 33, where the second chunk begins.
        at += 12 + (size_t)length;
    }
    return false;
}

}  // namespace
}  // namespace plat

extern "C" BOOL PlatformImaging_WholePngSize(const BYTE* data, size_t size, UINT* width, UINT* height) {
    return plat::WholePng(data, size, width, height) ? TRUE : FALSE;
}
