// Images, their decoding and the image cache.
#include "Image.h"

#include "CKVTNATrace.h"
#include "DibImageSink.h"
#include "ImageCacheBudget.h"
#include "MemoryDC.h"
#include "ResourceStream.h"
#include "com/Imaging.h"
#include "core/Files.h"
#include "core/Resources.h"

#include <cstdlib>
#include <unordered_map>

// Decodes pictures from PNG resources and files, draws them, and keeps the decoded bitmaps within
// a byte budget. An image decodes when first needed: drawing goes through EnsureLoaded to the
// derived Load, whose SetBitmap charges the bytes and may make TrimCache unload the images used
// longest ago. An unloaded image stays valid and decodes again at its next use. Images from
// GetImage and GetFileImage have an entry in the bookkeeping; others are not counted. The
// bookkeeping has no lock, so only ReadAside, which leaves it alone, suits another thread.
HMODULE g_imageModule = nullptr;

// The first live image makes the shared drawing surface and the last one deletes it, so s_surface
// is valid inside any image's methods.
int CImage::s_liveImages = 0;
CMemoryDC* CImage::s_surface = nullptr;

namespace {
constexpr int kSurfaceWidth = 1368;
constexpr int kSurfaceHeight = 768;
const wchar_t kImageType[] = L"PNG_IMAGES";

// The cache's bookkeeping, beside the images: an entry for each image
// GetImage made. Never destroyed: an image may go after static destruction.
struct CacheEntry {
    // The value of s_useClock at the last use; the smallest is unloaded first.
    uint64_t lastUse = 0;
    size_t bytes = 0;  // of the decoded bitmap; 0 while none
};
std::unordered_map<const CImage*, CacheEntry>& s_cacheEntries = *new std::unordered_map<const CImage*, CacheEntry>;
// GetFileImage's images by path; as the entries, never destroyed.
std::map<std::wstring, CFileImage*>& s_fileImages = *new std::map<std::wstring, CFileImage*>;
// Counts uses instead of reading a time, so two uses never tie.
uint64_t s_useClock = 0;
// The sum of bytes over the entries. Charge, Refund and Forget change both together; a change to
// one alone would upset the trimming.
size_t s_cachedBytes = 0;
size_t s_budgetBytes = kImageCacheBudgetBytes;

void Touch(const CImage* image) {
    auto it = s_cacheEntries.find(image);
    if (it != s_cacheEntries.end()) it->second.lastUse = ++s_useClock;
}

void TrimCache(const CImage* keep);

// Counts `bytes` more for a cached image (nothing for one made outside the
// cache) and gives back other images' bitmaps when that goes over budget.
void Charge(const CImage* image, size_t bytes) {
    auto it = s_cacheEntries.find(image);
    if (it == s_cacheEntries.end()) return;
    it->second.bytes += bytes;
    s_cachedBytes += bytes;
    TrimCache(image);
}

// Takes back part of an image's bytes. The total only falls, so no trimming is needed.
void Refund(const CImage* image, size_t bytes) {
    auto it = s_cacheEntries.find(image);
    if (it == s_cacheEntries.end()) return;
    it->second.bytes -= bytes;
    s_cachedBytes -= bytes;
}

// Rows are rounded up to 32 bits: 10 pixels of 24 bits are 240 bits, 8 words, 32 bytes. MakeScaled
// charges and DropScaled refunds by this same sum, so the two cancel out.
size_t DibBytes(int width, int height, int depth) {
    return ((size_t)width * (size_t)depth + 31) / 32 * 4 * (size_t)height;
}

// Drops the whole charge of an image but keeps its entry, so that it is counted again when it
// reloads.
void Forget(const CImage* image) {
    auto it = s_cacheEntries.find(image);
    if (it == s_cacheEntries.end()) return;
    s_cachedBytes -= it->second.bytes;
    it->second.bytes = 0;
}

// Gives back the decoded bitmaps used longest ago, except `keep`'s, until
// the cache is within its budget.
void TrimCache(const CImage* keep) {
    // Each round ends with an Unload that sets one entry's bytes to 0 through Forget, so no image
    // is picked twice and the loop ends.
    while (s_cachedBytes > s_budgetBytes) {
        const CImage* oldest = nullptr;
        uint64_t oldestUse = 0;
        for (const auto& [image, entry] : s_cacheEntries)
            if (entry.bytes > 0 && image != keep && (!oldest || entry.lastUse < oldestUse)) {
                oldest = image;
                oldestUse = entry.lastUse;
            }
        // Only the kept image has bytes left: the cache stays over budget rather than lose the
        // picture being loaded.
        if (!oldest) return;
        const_cast<CImage*>(oldest)->Unload();
    }
}

}  // namespace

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
    // Cleared even when there is no bitmap, so that an image whose load failed gets another try.
    _loadTried = false;
    _peekedValid = false;
    // Has to come before Forget and the clearing of _header: the refund is worked out from the
    // header's depth, and after Forget it would be taken from a charge already at 0.
    DropScaled();
    if (!_bitmap) return;
    Forget(this);
    DeleteObject(_bitmap);
    _bitmap = nullptr;
    _header = BITMAP{};
}

// Takes over the bitmap without freeing an earlier one, so the image must hold none: Load returns
// early when it has one, and Take unloads first. A null bitmap leaves the header zeroed, and the
// size then reads 0 by 0.
void CImage::SetBitmap(HBITMAP bitmap) {
    _bitmap = bitmap;
    _header = BITMAP{};
    if (!_bitmap) return;
    GetObjectW(_bitmap, sizeof _header, &_header);
    // A decoded picture is never written again: the layer may keep its
    // opaque runs, which makes every transparent copy of it a memcpy per run
    // (one a row for a picture without key colour, such as a background).
    PlatformGdi_SetBitmapImmutable(_bitmap);
    Charge(this, (size_t)_header.bmWidthBytes * (size_t)std::abs(_header.bmHeight));
}

// A load that failed is not repeated at each draw, because the derived Load returns while
// _loadTried is set.
bool CImage::EnsureLoaded() {
    Touch(this);
    if (!_bitmap) Load();
    return _bitmap != nullptr;
}

bool CImage::PeekSize(SIZE*) { return false; }

// Answers without decoding where it can: a layout that only needs sizes then costs no bitmap
// memory. The peeked size is kept until Unload. After a failed load the answer is 0 by 0, and
// _loadTried stops further attempts.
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

// The image keeps ownership. The handle is good only until the next Unload, which loading another
// image can cause through TrimCache, so callers should not store it.
HBITMAP CImage::GetBitmap() {
    Touch(this);
    Load();
    return _bitmap;
}

void CImage::Draw(HDC dc, int x, int y, bool transparent) {
    if (!EnsureLoaded()) return;
    int w = _header.bmWidth, h = _header.bmHeight;
    if (transparent) s_surface->DrawBitmapTransparent(dc, x, y, x + w, y + h, _bitmap, 0, 0, w, h);
    else s_surface->DrawBitmap(dc, x, y, x + w, y + h, _bitmap, 0, 0);
}

// The part lands at the DC's origin wherever it lies in the picture: left 100 and right 140 fill x
// from 0 to 40.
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

// Keeps one stretched copy, of the size last drawn, so that repeated draws at that size need no
// new stretch; a different size replaces it. A picture at its own size, an empty place or a failed
// MakeScaled goes to DrawStretched.
void CImage::DrawScaled(HDC dc, const RECT& place) {
    if (!EnsureLoaded()) return;
    const int w = place.right - place.left, h = place.bottom - place.top;
    const bool stretched = w > 0 && h > 0 && (w != _header.bmWidth || h != _header.bmHeight);
    if (stretched && ((_scaled && _scaledSize.cx == w && _scaledSize.cy == h) || MakeScaled(w, h))) {
        s_surface->DrawBitmapTransparent(dc, place.left, place.top, place.right, place.bottom, _scaled, 0, 0, w, h);
        return;
    }
    DrawStretched(dc, place.left, place.top, place.right, place.bottom, 0, 0, _header.bmWidth, _header.bmHeight, true);
}

bool CImage::MakeScaled(int width, int height) {
    DropScaled();
    // Same depth as the picture: the stretch moves its bytes unchanged, as
    // a stretch onto the screen would, and the copy converts them as such a
    // stretch does.
    const WORD depth = _header.bmBitsPixel;
    // For other depths no copy is kept, and DrawScaled stretches the picture at each draw.
    if (depth != 24 && depth != 32) return false;
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, depth, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP scaled = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = scaled ? CreateCompatibleDC(nullptr) : nullptr;
    HGDIOBJ previous = dc ? SelectObject(dc, scaled) : nullptr;
    // previous is null when any of the three steps above failed, so this one check covers them all
    // and frees what was made.
    if (!previous) {
        if (dc) DeleteDC(dc);
        if (scaled) DeleteObject(scaled);
        return false;
    }
    // The key colour wherever the stretch leaves a pixel alone: the copy
    // then leaves the target's pixel there, as the stretch onto it does.
    FillRectColor(dc, RECT{0, 0, width, height}, KEY_COLOR);
    s_surface->DrawBitmapTransparent(dc, 0, 0, width, height, _bitmap, 0, 0, _header.bmWidth, _header.bmHeight);
    SelectObject(dc, previous);
    DeleteDC(dc);
    // Only after the last drawing into the copy, and once it is out of the DC, can it be declared
    // immutable.
    PlatformGdi_SetBitmapImmutable(scaled);
    _scaled = scaled;
    _scaledSize = SIZE{width, height};
    // The copy counts in the budget beside the picture itself. Trimming here can unload other
    // images but not this one, which Charge passes as the one to keep.
    Charge(this, DibBytes(width, height, depth));
    return true;
}

void CImage::DropScaled() {
    if (!_scaled) return;
    Refund(this, DibBytes(_scaledSize.cx, _scaledSize.cy, _header.bmBitsPixel));
    DeleteObject(_scaled);
    _scaled = nullptr;
    _scaledSize = SIZE{};
}

// The first step that fails is logged, leaves result null and falls through to the common release
// below. The caller owns the bitmap returned.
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
        // Gets the outcome of the decode, and comes before the sink's release because the decoder
        // may still call the sink here.
        decoder->EndDecode(hr);
        decoder->Release();
    }
    // The sink's destructor does not delete the bitmap, so result outlives it.
    if (sink) sink->Release();
    if (factory) factory->Release();
    return result;
}

// ---- the two kinds of image ----

CPngResourceImage::CPngResourceImage(HMODULE module, int id) : _resourceId(id), _module(module) {}

void CPngResourceImage::Load() {
    if (_bitmap || _loadTried) return;
    // Set before the decode, so that a missing or broken resource is tried once and not at every
    // draw.
    _loadTried = true;
    SetBitmap(LoadBitmapFromResource(_module, _resourceId, kImageType));
}

// Takes the size from the PNG data in the resource without decoding it. False when the resource is
// not found or the data is not accepted, and Size then loads the picture.
bool CPngResourceImage::PeekSize(SIZE* size) {
    HRSRC found = FindResourceW(_module, MAKEINTRESOURCEW(_resourceId & 0xFFFF), kImageType);
    HGLOBAL loaded = found ? LoadResource(_module, found) : nullptr;
    const auto* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    UINT width = 0, height = 0;
    if (!data || !PlatformImaging_WholePngSize(data, SizeofResource(_module, found), &width, &height)) return false;
    *size = SIZE{(LONG)width, (LONG)height};
    return true;
}

CFileImage::CFileImage() = default;

// Allows the new path its own load attempt. A bitmap already held stays, so the new file shows
// only after an Unload.
void CFileImage::SetPath(const std::wstring& path) {
    _path = path;
    _loadTried = false;
}

void CFileImage::Load() {
    if (_bitmap || _loadTried || _path.empty()) return;
    _loadTried = true;
    // The stamp is taken before the file is read. If the file is written in between, the stamp is
    // the older one and the next check reloads; taken afterwards, it would hide that change.
    _read = StampOf(_path);
    SetBitmap(LoadBitmapFromFile(_path.c_str()));
}

// Only drops the old picture; the next use decodes the new file. An image never tried has no stamp
// to compare and is left alone.
void CFileImage::UnloadIfChanged() {
    if (const Stamp* known = ReadStamp(); known && !Same(StampOf(_path), *known)) Unload();
}

// Uses no image object and no cache entry, which lets the reader's thread run it. Whoever receives
// the result owns its bitmap. A bitmap is read only when the stamp differs or none was known.
CFileImage::AsideRead CFileImage::ReadAside(const std::wstring& path, const Stamp* known) {
    AsideRead read;
    read.stamp = StampOf(path);
    read.changed = !known || !Same(read.stamp, *known);
    if (read.changed && !path.empty()) read.bitmap = LoadBitmapFromFile(path.c_str());
    return read;
}

// A failed load has a stamp too, so a broken file is tried again only once it changes.
const CFileImage::Stamp* CFileImage::ReadStamp() const { return _bitmap || _loadTried ? &_read : nullptr; }

void CFileImage::Take(const AsideRead& read) {
    if (!read.changed) {
        if (read.bitmap) DeleteObject(read.bitmap);
        return;
    }
    // Frees the old bitmap and its charge before SetBitmap overwrites the handle. It also clears
    // _loadTried, which is therefore set after it: a read that gave no bitmap counts as tried.
    Unload();
    _loadTried = true;
    _read = read.stamp;
    SetBitmap(read.bitmap);
}

// Reads size and last write time from the directory entry, without opening the file. An empty path
// or a file not found gives a default Stamp, so a file that vanishes or appears normally counts as
// changed.
CFileImage::Stamp CFileImage::StampOf(const std::wstring& path) {
    Stamp stamp;
    WIN32_FIND_DATAW found{};
    HANDLE find = path.empty() ? INVALID_HANDLE_VALUE : FindFirstFileW(path.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return stamp;
    FindClose(find);
    stamp.sizeHigh = found.nFileSizeHigh;
    stamp.sizeLow = found.nFileSizeLow;
    stamp.written = found.ftLastWriteTime;
    return stamp;
}

bool CFileImage::Same(const Stamp& a, const Stamp& b) {
    return a.sizeHigh == b.sizeHigh && a.sizeLow == b.sizeLow && a.written.dwLowDateTime == b.written.dwLowDateTime &&
           a.written.dwHighDateTime == b.written.dwHighDateTime;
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
    // The id alone is the key, so ids must be unique across the modules used with the cache.
    auto it = g_imageCache.find(id);
    if (it != g_imageCache.end()) return it->second;
    auto* image = new CPngResourceImage(module, id);
    g_imageCache.emplace(id, image);
    // The entry has to exist before the first load, since Charge ignores an image without one. The
    // cache owns the image, and callers must not delete it.
    s_cacheEntries.emplace(image, CacheEntry{});
    return image;
}

CFileImage* GetFileImage(const std::wstring& path) {
    // Paths are compared as written: two spellings of one file make two images, each with its own
    // bitmap.
    auto it = s_fileImages.find(path);
    if (it != s_fileImages.end()) return it->second;
    auto* image = new CFileImage;
    image->SetPath(path);
    s_fileImages.emplace(path, image);
    s_cacheEntries.emplace(image, CacheEntry{});
    return image;
}

void FreeImageCache() {
    for (auto& [id, image] : g_imageCache) {
        // Deleted before its entry is erased: the destructor's Unload needs the entry to take the
        // bytes off s_cachedBytes. Pointers handed out earlier are invalid from here on.
        delete image;
        s_cacheEntries.erase(image);
    }
    g_imageCache.clear();
    for (auto& [path, image] : s_fileImages) {
        delete image;
        s_cacheEntries.erase(image);
    }
    s_fileImages.clear();
}

// Takes effect at once and spares no image: a budget of 0 unloads every cached bitmap. The
// previous budget is returned so that a caller can put it back.
size_t SetImageCacheBudget(size_t bytes) {
    const size_t previous = s_budgetBytes;
    s_budgetBytes = bytes;
    TrimCache(nullptr);
    return previous;
}

// Covers cached images only, their stretched copies included.
size_t ImageCacheBytes() { return s_cachedBytes; }
