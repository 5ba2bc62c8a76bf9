// Images of the console and the image cache.
//
// A CImage is a decoded picture in a DIB section (top-down; 1, 4 or 8 bits
// with a colour table, 24 bits, or 32 bits ARGB whose alpha is never
// blended) that draws itself opaque or with KEY_COLOR see-through. It loads
// on first use; a picture that cannot be loaded stays empty (no bitmap,
// 0 x 0, draws nothing) and the failure goes to the trace log. A decoded
// bitmap is never written again: it is marked immutable, so that the layer
// keeps its opaque runs and a transparent copy moves them a memcpy each (a
// picture without key colour, such as a page background, a memcpy a row).
// CPngResourceImage decodes resource `id` of type "PNG_IMAGES" of an image
// library; CFileImage a PNG file (the course list's pictures), either owned
// by its maker or kept by the cache for its path (GetFileImage).
//
// Decoding waits for the first draw or GetBitmap: most of the pictures the
// pages take at start-up belong to pages and popups not yet shown. A size
// asked for before that is read from the PNG's header when the whole file
// checks out (every chunk complete with its CRC, through IEND: the layer's
// PlatformImaging_WholePngSize), so that the answer is the one decoding
// gives; otherwise the picture is decoded then.
//
// GetImage keeps one image per id, GetFileImage one per file path, made on
// the first request and kept until FreeImageCache (when the main window
// goes): callers hold pointers and never delete them. Bitmaps are decoded on
// first use and the cache's stay within a byte budget (ImageCacheBudget.h).
// Every image draws through one shared 1368 x 768 surface, made by the first
// image object and released with the last. GUI thread only: the cache, the
// image count and the surface have no lock.
#pragma once

#include "com/Stream.h"
#include "gui/Gdi.h"

#include <map>
#include <string>

class CMemoryDC;

class CImage {
public:
    CImage();
    // Virtual so that owners may delete any image through CImage*.
    virtual ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // Loads the bitmap when it is not loaded yet. A load that failed is not
    // tried again until Unload.
    virtual void Load() = 0;
    // Deletes the bitmap and clears the header.
    virtual void Unload();

    // Whether the bitmap is decoded (nothing is read to answer).
    bool Loaded() const { return _bitmap != nullptr; }
    int GetWidth();
    int GetHeight();
    RECT* GetRect(RECT* out);
    // Loads the bitmap first (null when that fails).
    HBITMAP GetBitmap();

    // The whole image at (x, y): skipping KEY_COLOR pixels, or opaque.
    void Draw(HDC dc, int x, int y, bool transparent);
    // The part (left, top, right, bottom) of the image at (0, 0) of dc,
    // skipping KEY_COLOR pixels (window backgrounds).
    void DrawPart(HDC dc, int left, int top, int right, int bottom);
    // Transparent: the source rectangle stretched onto the destination
    // rectangle, KEY_COLOR see-through. Opaque: a destination-sized copy from
    // (srcLeft, srcTop), never stretched.
    void DrawStretched(HDC dc, int dstLeft, int dstTop, int dstRight, int dstBottom, int srcLeft, int srcTop,
                       int srcRight, int srcBottom, bool transparent);
    // The whole picture stretched onto `place`, KEY_COLOR see-through: the
    // pixels of DrawStretched. The stretched picture (of a 24- or 32-bit
    // bitmap) is kept with the bitmap for the last size asked for, so that
    // drawing it again at that size is a transparent copy without
    // stretching; it counts in the cache's budget as the bitmap does.
    void DrawScaled(HDC dc, const RECT& place);

    // Decodes the PNG the stream holds into a DIB section; null on failure.
    static HBITMAP LoadImageFromStream(IStream* stream);

    // Live image objects (the shared surface exists while this is above 0).
    static int LiveImages();

protected:
    // Takes a decoded bitmap (or null) and reads its header.
    void SetBitmap(HBITMAP bitmap);
    // The picture's size without decoding it, when decoding is sure to give
    // that size; false leaves the size to Load.
    virtual bool PeekSize(SIZE* size);

    HBITMAP _bitmap;
    BITMAP _header;
    bool _loadTried = false;

private:
    bool EnsureLoaded();
    // The header's size once loaded; before that the peeked size, or Load.
    SIZE Size();
    // The bitmap stretched to width x height into _scaled; false (nothing
    // kept) for an indexed bitmap or when no bitmap can be made.
    bool MakeScaled(int width, int height);
    void DropScaled();

    SIZE _peeked{};
    bool _peekedValid = false;
    HBITMAP _scaled = nullptr;
    SIZE _scaledSize{};

    static int s_liveImages;
    static CMemoryDC* s_surface;
};

class CPngResourceImage : public CImage {
public:
    CPngResourceImage(HMODULE module, int id);
    void Load() override;

protected:
    bool PeekSize(SIZE* size) override;

private:
    int _resourceId;
    HMODULE _module;
};

class CFileImage : public CImage {
public:
    // The file's size and last write time; all 0 for a file not found.
    struct Stamp {
        DWORD sizeHigh = 0, sizeLow = 0;
        FILETIME written{};
    };
    // A look at a picture's file and, unless it was unchanged, its read and
    // decoding, made by ReadAside on any thread for the GUI thread's Take.
    struct AsideRead {
        Stamp stamp;
        bool changed = true;
        HBITMAP bitmap = nullptr;  // null when changed: the file not found or not a picture
    };

    CFileImage();
    // The file (device path) to load on first use.
    void SetPath(const std::wstring& path);
    const std::wstring& Path() const { return _path; }
    void Load() override;
    // Unloads the picture when its file's size or last write time is no
    // longer the one it was read with (the file was rewritten, removed or
    // made since), so that the next draw reads the file again; a picture not
    // read yet is left alone. One look at the file's folder entry.
    void UnloadIfChanged();

    // For a file that may take any time to read (a removable drive's): the
    // look, read and decoding of UnloadIfChanged and Load made by a thread
    // that may wait, touching no image. `known` is the stamp the picture was
    // read with (ReadStamp); a file still of that stamp is not read again.
    static AsideRead ReadAside(const std::wstring& path, const Stamp* known);
    // The stamp the picture was read with; null while it is not read (a
    // failed read counts as read until Unload).
    const Stamp* ReadStamp() const;
    // GUI thread: the picture becomes the one read aside (stays for a file
    // found unchanged) and counts in the cache's budget.
    void Take(const AsideRead& read);

private:
    static Stamp StampOf(const std::wstring& path);
    static bool Same(const Stamp& a, const Stamp& b);

    std::wstring _path;
    Stamp _read;  // the file's stamp when it was last read
};

// The cached image of `id`, made from `module` on the first request (later
// requests return it whatever module they name) and decoded on first use.
// Never null.
CImage* GetImage(HMODULE module, int id);
// The cached image of the PNG file at `path` (a device path, one image for
// each spelling), made on the first request and decoded on first use; its
// bitmap counts in the cache's budget. Never null.
CFileImage* GetFileImage(const std::wstring& path);
// Deletes every cached image, GetFileImage's too; a later GetImage decodes
// again.
void FreeImageCache();

// Decoding through the two streams; null on failure.
HBITMAP LoadBitmapFromResource(HMODULE module, int id, const wchar_t* type);
HBITMAP LoadBitmapFromFile(const wchar_t* path);

extern std::map<int, CImage*> g_imageCache;
// The loaded image library of the screen size, which the main window sets at
// start-up; null until then (GetImage then finds nothing).
extern HMODULE g_imageModule;
