// The decoder's sink into a DIB section.
#include "DibImageSink.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

// Receives a decoder's pixels and lays them as rows into one DIB section. BeginSink has to come
// first: it settles size, format and row length and makes the bitmap, and the later calls check
// against those fields. Pixels then arrive either in rows lent out by GetPixelDataBuffer or
// through PushPixelData's copy, while SetPalette fills the colour table.
HRESULT CDibImageSink::QueryInterface(REFIID, void** object) {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CDibImageSink::AddRef() { return ++_references; }

ULONG CDibImageSink::Release() {
    // The count is kept in a local, since the member is gone once the object has deleted itself.
    ULONG left = --_references;
    if (left == 0) delete this;
    return left;
}

HRESULT CDibImageSink::BeginSink(ImageInfo* info, RECT*) {
    info->RawDataFormat = ImageFormatMemoryBMP;
    info->Flags |= SinkFlagsTopDown | SinkFlagsFullWidth;
    int depth;
    switch (info->PixelFormat) {
    case PixelFormat1bppIndexed: depth = 1; break;
    case PixelFormat4bppIndexed: depth = 4; break;
    case PixelFormat8bppIndexed: depth = 8; break;
    case PixelFormat24bppRGB: depth = 24; break;
    default:
        // The format written back into info is the one the sink will take, and _format holds it
        // for the later checks.
        info->PixelFormat = PixelFormat32bppARGB;
        depth = 32;
        break;
    }
    _width = info->Width;
    _height = info->Height;
    _format = info->PixelFormat;
    // The header and, for indexed formats, a zeroed colour table of 2^depth entries.
    int colours = depth <= 8 ? 1 << depth : 0;
    // At least one RGBQUAD is kept, so that the storage covers a whole BITMAPINFO at 24 and 32
    // bits too.
    std::vector<BYTE> storage(sizeof(BITMAPINFOHEADER) + (size_t)std::max(colours, 1) * sizeof(RGBQUAD), 0);
    auto* bitmapInfo = reinterpret_cast<BITMAPINFO*>(storage.data());
    // The negative height puts row 0 at the top, which the offsets rect->top * _rowBytes rely on.
    bitmapInfo->bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), (LONG)_width, -(LONG)_height, 1, (WORD)depth,
                                             BI_RGB, 0, 0, 0, 0, 0};
    // Rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so
    // 16 bytes.
    _rowBytes = (UINT)((((uint64_t)_width * depth + 31) / 32) * 4);
    void* bits = nullptr;
    _bitmap = CreateDIBSection(nullptr, bitmapInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
    _bits = static_cast<BYTE*>(bits);
    if (!_bitmap || !_bits) {
        if (_bitmap) DeleteObject(_bitmap);
        _bitmap = nullptr;
        _bits = nullptr;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CDibImageSink::EndSink(HRESULT status) {
    if (FAILED(status) && _bitmap) {
        DeleteObject(_bitmap);
        _bitmap = nullptr;
        _bits = nullptr;
    }
    return S_OK;
}

HRESULT CDibImageSink::SetPalette(const ColorPalette* palette) {
    if (!palette || !_bitmap) return S_OK;
    UINT count = std::min<UINT>(palette->Count, 256);
    std::vector<RGBQUAD> quads(count);
    for (UINT i = 0; i < count; ++i) {
        ARGB c = palette->Entries[i];
        // ARGB has blue in its lowest byte and RGBQUAD starts with blue, so the bytes go over from
        // the lowest up.
        quads[i] = RGBQUAD{(BYTE)c, (BYTE)(c >> 8), (BYTE)(c >> 16), (BYTE)(c >> 24)};
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, _bitmap);
    SetDIBColorTable(dc, 0, count, quads.data());
    SelectObject(dc, previous);
    DeleteDC(dc);
    return S_OK;
}

bool CDibImageSink::FullWidthInside(const RECT* rect) const {
    return rect && rect->left == 0 && rect->right == (LONG)_width && rect->top >= 0 && rect->top <= rect->bottom &&
           rect->bottom <= (LONG)_height;
}

HRESULT CDibImageSink::GetPixelDataBuffer(const RECT* rect, PixelFormat format, BOOL, BitmapData* data) {
    if (format != _format || !FullWidthInside(rect) || !_bits || !data) return E_NOTIMPL;
    *data = BitmapData{_width, (UINT)(rect->bottom - rect->top), (INT)_rowBytes, _format,
                       _bits + (size_t)rect->top * _rowBytes, 0};
    return S_OK;
}

// Nothing to copy back: the lent rows are the DIB's own memory.
HRESULT CDibImageSink::ReleasePixelDataBuffer(const BitmapData*) { return S_OK; }

HRESULT CDibImageSink::PushPixelData(const RECT* rect, const BitmapData* data, BOOL lastPass) {
    if (!data || data->PixelFormat != _format) return E_NOTIMPL;
    // Earlier passes are accepted but not stored.
    if (!lastPass) return S_OK;
    if (!FullWidthInside(rect) || !_bits || !data->Scan0) return E_NOTIMPL;
    size_t rows = (size_t)(rect->bottom - rect->top);
    BYTE* to = _bits + (size_t)rect->top * _rowBytes;
    const BYTE* from = static_cast<const BYTE*>(data->Scan0);
    if (data->Stride == (INT)_rowBytes) {
        memcpy(to, from, rows * _rowBytes);
        return S_OK;
    }
    // With another stride each row copies the shorter of the two lengths; a negative stride steps
    // backwards from Scan0.
    size_t bytes = std::min<size_t>(_rowBytes, (size_t)std::abs((long)data->Stride));
    for (size_t y = 0; y < rows; ++y) memcpy(to + y * _rowBytes, from + (ptrdiff_t)y * data->Stride, bytes);
    return S_OK;
}

HRESULT CDibImageSink::PushRawData(const void*, UINT) { return E_NOTIMPL; }
