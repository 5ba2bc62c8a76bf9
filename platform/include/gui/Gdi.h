// GDI: device contexts, bitmaps, DIB sections, copies, brushes, pens, lines.
//
// Drawing goes to software surfaces. A memory DC draws into the bitmap
// selected into it (a fresh one holds a 1x1 monochrome bitmap); the screen DC
// (GetDC(NULL)) draws into the framebuffer of the configured screen. Every
// primitive clips to the DC's clipping region and to the surface.
//
// Handles (HDC, HBITMAP, HBRUSH, HPEN, HFONT) come from one table of their
// own; values are never reused, so a stale handle fails instead of reaching
// another object. All calls may be made from any thread: one GDI lock
// serialises them. Pixels of a DIB section reached through its bits pointer
// are the caller's to synchronise.
//
// Colours are COLORREF 0x00BBGGRR. Compatible bitmaps and the framebuffer are
// 24 bits per pixel (B, G, R bytes), like the system's DIB sections;
// GetDeviceCaps(BITSPIXEL) says so.
#pragma once

#include "core/Types.h"

struct HDC__;
typedef HDC__* HDC;
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
struct HBRUSH__;
typedef HBRUSH__* HBRUSH;
struct HPEN__;
typedef HPEN__* HPEN;
struct HFONT__;
typedef HFONT__* HFONT;
struct HRGN__;
typedef HRGN__* HRGN;
typedef void* HGDIOBJ;

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
#define CLR_INVALID 0xFFFFFFFFu

// Raster operations: only SRCCOPY is supported.
#define SRCCOPY 0x00CC0020u

// DIB formats.
#define BI_RGB 0L
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // > 0: bottom-up rows; < 0: top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
typedef BITMAPINFOHEADER* PBITMAPINFOHEADER;
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;

// The colour table follows the header (biSize bytes from its start) and may
// hold more entries than the one declared here.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};
typedef BITMAPINFO* PBITMAPINFO;
typedef BITMAPINFO* LPBITMAPINFO;

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};
typedef BITMAP* PBITMAP;
typedef BITMAP* LPBITMAP;

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

#define BS_SOLID 0
#define BS_NULL 1

#define PS_SOLID 0
#define PS_NULL 5

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13

// Region kinds (GetClipBox, GetRgnBox, OffsetRgn, SelectClipRgn).
#define RGN_ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
// GetRandomRgn: the DC's system region.
#define SYSRGN 4

// GetDeviceCaps indexes.
#define BITSPIXEL 12
#define PLANES 14
#define HORZRES 8
#define VERTRES 10

extern "C" {

// Device contexts.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
int GetDeviceCaps(HDC hdc, int index);

// Objects.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int index);
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);

// Bitmaps.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colours);
UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colours);
// The layer's extension for pictures that never change once made (decoded
// images): the caller promises to write the bitmap's pixels through GDI
// calls only from now on, never through a DIB section's bits pointer, so the
// layer may keep what it derives from them (the opaque runs that make a
// transparent copy of the picture a memcpy per run). FALSE when the handle is
// not a bitmap.
BOOL PlatformGdi_SetBitmapImmutable(HBITMAP bitmap);

// Copies. TransparentImage takes a source DC or a source bitmap; pixels of
// exactly `transparent` (after palette lookup, alpha ignored) are skipped.
// Differing sizes stretch to the nearest pixel.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);
BOOL TransparentImage(HDC dest, LONG x, LONG y, LONG width, LONG height, HANDLE src, LONG srcX, LONG srcY,
                      LONG srcWidth, LONG srcHeight, COLORREF transparent);
// Hands what has been drawn on the screen so far to the display at once, for
// pictures that change several times inside one message (the frames of an
// animation), which the display would otherwise show only as the last: on
// the sdl display it presents and waits until that frame shows, at most one
// refresh; headless there is nothing to hand. Always TRUE.
BOOL GdiFlush();

// Fills, pens, lines, pixels.
HBRUSH CreateSolidBrush(COLORREF colour);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
HPEN CreatePen(int style, int width, COLORREF colour);
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* points, int count);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC hdc, int x, int y);

// Regions: sets of pixels made of rectangles, deleted with DeleteObject.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
int GetRgnBox(HRGN region, LPRECT rect);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
// Clipping. GetRandomRgn(SYSRGN) copies into `region` what the DC may draw
// on, in screen coordinates: for a window DC the window's visible part, from
// BeginPaint also cut to the invalid region (the children over the window
// are not in it). 1 on success, 0 when the DC has no such region (memory
// DCs), -1 on error. SelectClipRgn confines a memory DC's drawing to a copy
// of `region` (device coordinates; NULL opens the whole bitmap again); a
// window DC's clip belongs to its window and is refused. GetClipBox: the
// bounds of what the DC can draw on, in logical coordinates.
int GetRandomRgn(HDC hdc, HRGN region, INT which);
int SelectClipRgn(HDC hdc, HRGN region);
int GetClipBox(HDC hdc, LPRECT rect);

// DC state for text.
COLORREF SetTextColor(HDC hdc, COLORREF colour);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF colour);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
}
