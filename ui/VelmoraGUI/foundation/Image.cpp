// Images, their decoding and the image cache.
#include "Image.h"

#include "CKVTNATrace.h"
#include "DibImageSink.h"
#include "MemoryDC.h"
#include "ResourceStream.h"
#include "com/Imaging.h"
#include "core/Resources.h"

#include <array>
#include <cstring>
#include <string_view>

HMODULE g_imageModule = nullptr;

int CImage::s_liveImages = 0;
CMemoryDC* CImage::s_surface = nullptr;

namespace {
constexpr int kSurfaceWidth = 1368;
constexpr int kSurfaceHeight = 768;
const wchar_t kImageType[] = L"PNG_IMAGES";

uint32_t BigEndian32(const BYTE* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

// The CRC-32 of a chunk's type and data, as PNG files carry it.
uint32_t ChunkCrc(const BYTE* data, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// IHDR's 13 bytes: a size the decoder takes and a valid depth for the colour
// type, standard compression and filtering, interlaced or not.
bool GoodHeader(const BYTE* h, SIZE* out, bool* indexed) {
    const uint32_t width = BigEndian32(h), height = BigEndian32(h + 4);
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide ||
        (uint64_t)width * height > kMaxImagePixels)
        return false;
    const int depth = h[8], colour = h[9];
    bool depthFits = false;
    switch (colour) {
    case 0: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
    case 3: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
    case 2:
    case 4:
    case 6: depthFits = depth == 8 || depth == 16; break;
    default: break;
    }
    if (!depthFits || h[10] != 0 || h[11] != 0 || h[12] > 1) return false;
    *out = SIZE{(LONG)width, (LONG)height};
    *indexed = colour == 3;
    return true;
}
}  // namespace

bool WholePngSize(const BYTE* data, size_t size, SIZE* out) {
    static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data || size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) return false;
    SIZE found{};
    bool header = false, indexed = false, palette = false, pixels = false;
    for (size_t at = sizeof kSignature; size - at >= 12;) {
        const uint32_t length = BigEndian32(data + at);
        if (length > size - at - 12) return false;
        const BYTE* type = data + at + 4;
        if (ChunkCrc(type, (size_t)length + 4) != BigEndian32(type + 4 + length)) return false;
        const std::string_view name(reinterpret_cast<const char*>(type), 4);
        if (!header) {
            if (name != "IHDR" || length != 13 || !GoodHeader(type + 4, &found, &indexed)) return false;
            header = true;
        } else if (name == "PLTE") {
            palette = true;
        } else if (name == "IDAT") {
            if (indexed && !palette) return false;
            pixels = true;
        } else if (name == "IEND") {
            if (!pixels) return false;
            *out = found;
            return true;
        }
        at += 12 + (size_t)length;
    }
    return false;
}

CImage::CImage() : _bitmap(nullptr), _header{} {
    if (s_liveImages++ == 0) s_surface = new CMemoryDC(kSurfaceWidth, kSurfaceHeight);
}

CImage::~CImage() {
    if (--s_liveImages == 0) {
        delete s_surface;
        s_surface = nullptr;
    }
    // Unload here is CImage's own: a derived class has nothing more to free.
    CImage::Unload();
}

int CImage::LiveImages() { return s_liveImages; }

void CImage::Unload() {
    _loadTried = false;
    _peekedValid = false;
    if (!_bitmap) return;
    DeleteObject(_bitmap);
    _bitmap = nullptr;
    _header = BITMAP{};
}

void CImage::SetBitmap(HBITMAP bitmap) {
    _bitmap = bitmap;
    _header = BITMAP{};
    if (!_bitmap) return;
    GetObjectW(_bitmap, sizeof _header, &_header);
    // A decoded picture is never written again: the layer may keep its
    // opaque runs, which makes every transparent copy of it a memcpy per run
    // (one a row for a picture without key colour, such as a background).
    PlatformGdi_SetBitmapImmutable(_bitmap);
}

bool CImage::EnsureLoaded() {
    if (!_bitmap) Load();
    return _bitmap != nullptr;
}

bool CImage::PeekSize(SIZE*) { return false; }

SIZE CImage::Size() {
    if (!_bitmap && !_loadTried) {
        if (!_peekedValid) _peekedValid = PeekSize(&_peeked);
        if (_peekedValid) return _peeked;
        Load();
    }
    return SIZE{_header.bmWidth, _header.bmHeight};
}

int CImage::GetWidth() { return Size().cx; }

int CImage::GetHeight() { return Size().cy; }

RECT* CImage::GetRect(RECT* out) {
    const SIZE size = Size();
    *out = RECT{0, 0, size.cx, size.cy};
    return out;
}

HBITMAP CImage::GetBitmap() {
    Load();
    return _bitmap;
}

void CImage::Draw(HDC dc, int x, int y, bool transparent) {
    if (!EnsureLoaded()) return;
    int w = _header.bmWidth, h = _header.bmHeight;
    if (transparent) s_surface->DrawBitmapTransparent(dc, x, y, x + w, y + h, _bitmap, 0, 0, w, h);
    else s_surface->DrawBitmap(dc, x, y, x + w, y + h, _bitmap, 0, 0);
}

void CImage::DrawPart(HDC dc, int left, int top, int right, int bottom) {
    if (!EnsureLoaded()) return;
    s_surface->DrawBitmapTransparent(dc, 0, 0, right - left, bottom - top, _bitmap, left, top, right, bottom);
}

void CImage::DrawStretched(HDC dc, int dstLeft, int dstTop, int dstRight, int dstBottom, int srcLeft, int srcTop,
                           int srcRight, int srcBottom, bool transparent) {
    if (!EnsureLoaded()) return;
    if (transparent)
        s_surface->DrawBitmapTransparent(dc, dstLeft, dstTop, dstRight, dstBottom, _bitmap, srcLeft, srcTop, srcRight,
                                         srcBottom);
    else
        s_surface->DrawBitmap(dc, dstLeft, dstTop, dstRight, dstBottom, _bitmap, srcLeft, srcTop);
}

HBITMAP CImage::LoadImageFromStream(IStream* stream) {
    const wchar_t* where = L"CImage::LoadImageFromStream";
    IImagingFactory* factory = nullptr;
    IImageDecoder* decoder = nullptr;
    CDibImageSink* sink = nullptr;
    HBITMAP result = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                                  reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) {
        CKVTNATrace::LogSoftwareError(where, L"Failed to create imaging factory! Error = 0x%08X", hr);
    } else if (FAILED(hr = factory->CreateImageDecoder(stream, DecoderInitFlagNone, &decoder))) {
        CKVTNATrace::LogSoftwareError(where, L"Failed to create imaging decoder! Error = 0x%08X", hr);
    } else {
        sink = new CDibImageSink;
        if (FAILED(hr = decoder->BeginDecode(sink, nullptr)))
            CKVTNATrace::LogSoftwareError(where, L"Failed to begin decoding! Error = 0x%08X", hr);
        else if (FAILED(hr = decoder->Decode()))
            CKVTNATrace::LogSoftwareError(where, L"Failed to decode image! Error = 0x%08X", hr);
        else
            result = sink->GetBitmap();
    }
    if (decoder) {
        decoder->EndDecode(hr);
        decoder->Release();
    }
    if (sink) sink->Release();
    if (factory) factory->Release();
    return result;
}

// ---- the two kinds of image ----

CPngResourceImage::CPngResourceImage(HMODULE module, int id) : _resourceId(id), _module(module) {}

void CPngResourceImage::Load() {
    if (_bitmap || _loadTried) return;
    _loadTried = true;
    SetBitmap(LoadBitmapFromResource(_module, _resourceId, kImageType));
}

bool CPngResourceImage::PeekSize(SIZE* size) {
    HRSRC found = FindResourceW(_module, MAKEINTRESOURCEW(_resourceId & 0xFFFF), kImageType);
    HGLOBAL loaded = found ? LoadResource(_module, found) : nullptr;
    const auto* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    return data && WholePngSize(data, SizeofResource(_module, found), size);
}

CFileImage::CFileImage() = default;

void CFileImage::SetPath(const std::wstring& path) {
    _path = path;
    _loadTried = false;
}

void CFileImage::Load() {
    if (_bitmap || _loadTried || _path.empty()) return;
    _loadTried = true;
    SetBitmap(LoadBitmapFromFile(_path.c_str()));
}

// ---- decoding through the streams ----

HBITMAP LoadBitmapFromResource(HMODULE module, int id, const wchar_t* type) {
    auto* stream = new IResourceStream;
    HBITMAP bitmap = stream->Load(module, id, type) == 0 ? CImage::LoadImageFromStream(stream) : nullptr;
    stream->Release();
    return bitmap;
}

HBITMAP LoadBitmapFromFile(const wchar_t* path) {
    auto* stream = new IFileStream;
    HBITMAP bitmap = stream->Open(path) == 0 ? CImage::LoadImageFromStream(stream) : nullptr;
    stream->Release();
    return bitmap;
}

// ---- the cache ----

CImage* GetImage(HMODULE module, int id) {
    auto it = g_imageCache.find(id);
    if (it != g_imageCache.end()) return it->second;
    auto* image = new CPngResourceImage(module, id);
    g_imageCache.emplace(id, image);
    return image;
}

void FreeImageCache() {
    for (auto& [id, image] : g_imageCache) delete image;
    g_imageCache.clear();
}
