// Fuzzes the imaging factory's PNG decoder through the whole decode sequence.
// The first byte picks what the sink does: accept the offered format or ask
// for 24-bit RGB or 32-bit ARGB, and take pixels in its buffer or pushed.
#include "MemoryStream.h"
#include "com/Imaging.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr uint64_t kMaxFuzzPixels = 1u << 20;

class Sink final : public IImageSink {
public:
    PixelFormat ask = PixelFormatUndefined;
    bool giveBuffer = true;

    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT BeginSink(ImageInfo* info, RECT*) override {
        // A header may ask for up to 64 MB of pixels; an input of a few
        // kilobytes gains nothing from so much, and the runs stay in memory.
        if ((uint64_t)info->Width * info->Height > kMaxFuzzPixels) return E_OUTOFMEMORY;
        if (ask) info->PixelFormat = ask;
        _format = info->PixelFormat;
        _width = info->Width;
        _height = info->Height;
        _stride = (((size_t)_width * GetPixelFormatSize(_format)) + 31) / 32 * 4;
        _pixels.assign(_stride * _height, 0);
        return S_OK;
    }
    HRESULT EndSink(HRESULT) override { return S_OK; }
    HRESULT SetPalette(const ColorPalette* palette) override {
        if (palette->Count > 256) __builtin_trap();
        volatile ARGB last = palette->Count ? palette->Entries[palette->Count - 1] : 0;
        (void)last;
        return S_OK;
    }
    HRESULT GetPixelDataBuffer(const RECT* rect, PixelFormat format, BOOL, BitmapData* data) override {
        if (!giveBuffer || format != _format || rect->left != 0 || rect->right != (LONG)_width) return E_NOTIMPL;
        *data = BitmapData{_width, (UINT)(rect->bottom - rect->top), (INT)_stride, format,
                           _pixels.data() + (size_t)rect->top * _stride, 0};
        return S_OK;
    }
    HRESULT ReleasePixelDataBuffer(const BitmapData*) override { return S_OK; }
    HRESULT PushPixelData(const RECT* rect, const BitmapData* data, BOOL) override {
        for (LONG y = rect->top; y < rect->bottom; ++y)
            memcpy(_pixels.data() + (size_t)y * _stride, (const uint8_t*)data->Scan0 + (size_t)(y - rect->top) * data->Stride,
                   std::min<size_t>(_stride, (size_t)data->Stride));
        return S_OK;
    }
    HRESULT PushRawData(const void*, UINT) override { return E_NOTIMPL; }

private:
    PixelFormat _format = PixelFormatUndefined;
    UINT _width = 0;
    UINT _height = 0;
    size_t _stride = 0;
    std::vector<uint8_t> _pixels;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const PixelFormat kAsks[] = {PixelFormatUndefined, PixelFormat24bppRGB, PixelFormat32bppARGB};
    Sink sink;
    sink.ask = kAsks[data[0] % 3];
    sink.giveBuffer = (data[0] & 0x80) == 0;

    void* object = nullptr;
    CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &object);
    auto* factory = static_cast<IImagingFactory*>(object);
    auto* stream = new pngtest::MemoryStream(std::string((const char*)data + 1, size - 1));
    IImageDecoder* decoder = nullptr;
    if (SUCCEEDED(factory->CreateImageDecoder(stream, DecoderInitFlagNone, &decoder))) {
        HRESULT hr = decoder->BeginDecode(&sink, nullptr);
        if (SUCCEEDED(hr)) hr = decoder->Decode();
        decoder->EndDecode(hr);
        decoder->Release();
    }
    stream->Release();
    factory->Release();
    return 0;
}
