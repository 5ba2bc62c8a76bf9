// A record of the texts the screen shows and of which window painted each
// of its pixels, for the layout check of the look tests: each DrawTextW
// (with the box it was given and the extent it laid the text out in)
// follows its pixels from surface to surface, through the copies that carry
// them, until it reaches the screen through a window's DC.
//
// Off unless a test turns it on; while off, every hook is a single load of a
// flag. An opaque fill or copy narrows each record to what it leaves of it
// (a text partly painted over is copied on only where it still shows) and
// drops the records it covers whole; a surface's records go with it.
//
// On the screen a text of one window that other windows keep off the
// screen stays as a hidden record (nothing of it shown): drawn where its
// window's children or siblings above lie, or painted over by another
// window afterwards. A hidden record goes when its window paints all of
// itself again or paints over the place of the text (before its clip: a
// fill or an opaque copy), draws the same text in the same place, or is
// destroyed; a record that shows only under windows come over it since
// goes when its window paints all of itself again. Only a paint's own
// update area hides a text: one drawn outside it is clipped away.
#pragma once

#include "gui/internal/Surface.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

class GdiDc;

// One row of a traced text: its characters [start, end) in the text and
// its width; wrapped when the layout broke it there, not a line end.
struct TracedRow {
    int start = 0;
    int end = 0;
    int width = 0;
    bool wrapped = false;
    // Its glyphs' ink from its top to its bottom, in pixel rows below the
    // top of the text's cells (both 0 for a row without ink).
    int inkTop = 0;
    int inkBottom = 0;
};

struct TracedText {
    std::wstring text;      // as drawn: prefixes taken out
    HWND window = nullptr;  // whose DC it first reached the screen through
    RECT box{};             // the rectangle DrawTextW was given
    // The layout, in device coordinates of the surface the record is on:
    // horizontally the pen's advances, vertically the glyphs' ink (extent)
    // or the lines' cells (cells).
    RECT extent{};
    RECT cells{};
    // What of the extent reached the surface: a paint covering it covers the
    // text. Empty for a hidden record.
    Region shown;
    UINT format = 0;
    int lines = 0;
    uint64_t id = 0;  // one per DrawTextW; copies keep it
    std::vector<TracedRow> rows;
    int fontHeight = 0;  // the font's cell height (tmHeight)
    int spaceWidth = 0;  // the advance of a space in the font
    int charset = 0;     // the font's character set (tmCharSet): a Chinese or Japanese face's is not ANSI's
};

// Where the text's ink can show: its extent, cut to its box unless drawn
// with DT_NOCLIP.
RECT TextReach(const TracedText& t);

// Pixels of one window's visible region that another window painted: the
// window it leaves them to, how many, and their bounds (screen coordinates).
struct PaintedBy {
    HWND painter = nullptr;  // null: no window (the screen's own black)
    long pixels = 0;
    RECT bounds{};
};

extern std::atomic<bool> g_textTraceOn;
inline bool TextTraceOn() { return g_textTraceOn.load(std::memory_order_relaxed); }
// Starts (forgetting any earlier record) or stops the record.
void SetTextTrace(bool on);
// The records on the screen's surface: screen coordinates.
std::vector<TracedText> TracedTextOnScreen();
// Who painted the pixels of `area` (screen coordinates) last, by window,
// `except` left out; a pixel painted before the record started counts as
// painted by no window.
std::vector<PaintedBy> PaintersOnScreen(const Region& area, HWND except);

// ---- hooks of the drawing calls (GdiMutex held, trace on) ----
void TraceTextLocked(GdiDc& dc, TracedText text);
// An opaque paint over `deviceRect` of dc (cut to its clip).
void TraceCoverLocked(GdiDc& dc, const RECT& deviceRect);
// A copy of src's (srcX, srcY) to dstRect of dst, at the same size; a keyed
// copy (key: the colour it skips) covers a text only where none of the
// source's pixels over it has the key colour.
void TraceCopyLocked(GdiDc& dst, const RECT& dstRect, const Surface* src, int srcX, int srcY, bool keyed, Bgrx key);
// A kept picture's copy (WindowPaint.cpp): what `from` shows of `area`
// (coordinates of `to`; `from`'s pixel lies at (-dx, -dy) from there) moves
// to `to`, covering what `to` showed in it.
void TraceCarryLocked(const Surface& from, const Surface& to, const Region& area, int dx, int dy);
// Pixels of the screen written without a DC: by `window` (a kept picture
// copied back) or by none (the black behind every window).
void TracePaintedLocked(const Surface& screen, const Region& area, HWND window);
// ~Surface: with the trace on or off.
void TraceSurfaceGone(const Surface* surface);

// The id the next text record gets (a paint DC's _traceFrom).
uint64_t TraceNextIdLocked();

// ---- hooks of the window system (KernelMutex and GdiMutex held, trace on) ----
// The window paints all of what of it shows (`visible`, device
// coordinates): its hidden records go, and those that show only outside
// `visible` (under windows come over them since).
void TraceWholePaintLocked(HWND window, const Region& visible);
// The window is destroyed: its hidden records go.
void TraceWindowGoneLocked(HWND window);

}  // namespace plat
