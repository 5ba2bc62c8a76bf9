// CDibImageSink: the image sink that takes a decoder's pixels straight into
// a top-down DIB section (1, 4 or 8 bits with a colour table, 24 bits, or
// 32 bits ARGB for every other format).
//
// Made with a reference count of 1 by the image loader and released by it;
// the DIB section it makes is the caller's (GetBitmap) unless the decode
// fails, when EndSink deletes it. QueryInterface answers E_NOINTERFACE.
// GUI thread.
#pragma once

#include "com/Imaging.h"
#include "gui/Gdi.h"

#include <atomic>

class CDibImageSink : public IImageSink {
public:
    CDibImageSink() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // Answers for the top-down, full-width DIB it makes for the offered size.
    // E_OUTOFMEMORY when the DIB section cannot be made.
    HRESULT BeginSink(ImageInfo* info, RECT* subarea) override;
    // A failed status deletes the DIB section.
    HRESULT EndSink(HRESULT status) override;
    HRESULT SetPalette(const ColorPalette* palette) override;
    // Rows of the DIB itself, for full-width rectangles inside the image in
    // the sink's format; else E_NOTIMPL.
    HRESULT GetPixelDataBuffer(const RECT* rect, PixelFormat format, BOOL lastPass, BitmapData* data) override;
    HRESULT ReleasePixelDataBuffer(const BitmapData* data) override;
    // Copies full-width rows of the last pass into the DIB.
    HRESULT PushPixelData(const RECT* rect, const BitmapData* data, BOOL lastPass) override;
    HRESULT PushRawData(const void* buffer, UINT size) override;

    HBITMAP GetBitmap() const { return _bitmap; }

protected:
    virtual ~CDibImageSink() = default;

private:
    bool FullWidthInside(const RECT* rect) const;

    std::atomic<ULONG> _references{1};
    HBITMAP _bitmap = nullptr;
    BYTE* _bits = nullptr;
    UINT _width = 0;
    UINT _height = 0;
    UINT _rowBytes = 0;
    PixelFormat _format = PixelFormatUndefined;
};
